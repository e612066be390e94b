# Run as a script: cmake -DSOURCE_DIR=... -DOUT=... [-DONLY=code] -P CjkText.cmake
# Gathers the text of every catalogue (po/*.po) and translated disk (data/lang/), or of one
# language's with ONLY, into one file,
# whose characters the Chinese and Japanese font is cut to. A few marks every such text uses are
# always there, so the font is made even before any translation exists.
if(ONLY)
  file(GLOB_RECURSE texts "${SOURCE_DIR}/po/${ONLY}.po" "${SOURCE_DIR}/data/lang/${ONLY}/*")
else()
  file(GLOB_RECURSE texts "${SOURCE_DIR}/po/*.po" "${SOURCE_DIR}/data/lang/*")
endif()
set(all "、。，：；！？（）「」『』《》〈〉【】・ー…—“”‘’\n")
foreach(text IN LISTS texts)
  if(NOT IS_DIRECTORY "${text}")
    file(READ "${text}" content)
    string(APPEND all "${content}\n")
  endif()
endforeach()
# Written only when it changed, so the font is cut again only then.
set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL all)
  file(WRITE "${OUT}" "${all}")
endif()
