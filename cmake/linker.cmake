# Linking the hundred test programs, each against a dozen static libraries, is a good part of
# a build with GNU ld; lld links them in about half the processor time. FE2D_LINKER=auto
# takes lld when the compiler accepts it, else the compiler's default linker; default keeps
# the compiler's; any other value is handed to -fuse-ld= (mold, gold, bfd).
include(CheckLinkerFlag)
if(FE2D_LINKER STREQUAL "auto")
  check_linker_flag(CXX -fuse-ld=lld FE2D_HAS_LLD)
  if(FE2D_HAS_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
elseif(NOT FE2D_LINKER STREQUAL "default")
  add_link_options(-fuse-ld=${FE2D_LINKER})
endif()
