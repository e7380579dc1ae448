# Writes OUTPUT, a C++ source defining the bytes of INPUT as
#   extern const unsigned char NAME[]; extern const size_t NAME_SIZE;
# so that a file made by the build (the window icon) travels inside the
# executable instead of being looked for at run time.
#   cmake -DINPUT=file -DOUTPUT=file.cpp -DNAME=SYMBOL -DHEADER=app/x.h -P embed_file.cmake
file(READ ${INPUT} bytes HEX)
string(LENGTH "${bytes}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
# Twenty bytes a line.
string(REGEX REPLACE "((0x..,){20})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUTPUT} "// Made by the build from ${INPUT}; do not edit.\n#include \"${HEADER}\"\n\n"
  "const unsigned char ${NAME}[] = {\n    ${bytes}\n};\nconst size_t ${NAME}_SIZE = ${size};\n")
