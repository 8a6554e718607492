# Stand-in for the path relocation library "libcvrelocations.so.0": a real
# shared library found at run time only, never linked into the plugin (so not
# a cv_module). The variant "relocations-no-entry" lacks "get_relocated_dir";
# the "without-<library>" directories hold it like every other stand-in.
cvsim_standin(NAME cvsim_standin_cvrelocations OUTPUT_NAME cvrelocations SOVERSION 0
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/relocations.cpp
  VARIANTS
    relocations-no-entry=get_relocated_dir
    without-ulmo=
    without-p2p=
    without-trevoapi=)
