cv_module(NAME vemm
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/attributes/AttributeRegistry.cpp
          ${CMAKE_CURRENT_LIST_DIR}/attributes/NotSettable.cpp
          ${CMAKE_CURRENT_LIST_DIR}/attributes/attributeReport.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ranges/EnumRange.cpp
  DEPS cv_errors cv_cvhtl)
