# Stand-in for the path relocation library "libcvrelocations.so.0": a real
# shared library found at run time only, never linked into the plugin (so not
# a cv_module). The variant "relocations-no-entry" lacks "get_relocated_dir".
cvsim_standin(NAME cvsim_standin_cvrelocations OUTPUT_NAME cvrelocations SOVERSION 0
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/relocations.cpp
  VARIANTS relocations-no-entry=get_relocated_dir)
# Set here as well: a SOVERSION of 0 reads as false inside cvsim_standin.
set_target_properties(cvsim_standin_cvrelocations cvsim_standin_cvrelocations_relocations-no-entry
  PROPERTIES SOVERSION 0)
