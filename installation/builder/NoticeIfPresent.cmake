# cmake -DFILE=<file> -DTEXT=<text> -P NoticeIfPresent.cmake: prints the text
# only when the file is there.
if(EXISTS "${FILE}")
  message("${TEXT}")
endif()
