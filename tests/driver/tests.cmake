cv_test(NAME driver_units
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/errnoTableTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/notificationMessageTest.cpp
  DEPS cv_bremoDevices cv_bremoNotifications)
cv_test(NAME driver_devices
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/enumerationTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/deviceProxyTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/productProxyTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/configureBufferTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/routingProxyTest.cpp
  NO_MAIN DEPS cvsim_gtest_main cv_codegenProxies cv_bremoDevices)
cv_test(NAME driver_notifications
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/nodeNotificationTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ioNotificationTest.cpp
  NO_MAIN DEPS cvsim_gtest_main cv_bremoNotifications LABELS threads)
cv_fuzz(NAME driver_notificationMessage
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/notificationMessageFuzz.cpp
  DEPS cv_bremoNotifications
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/notificationSeeds SECONDS 20)
