# cmake -DSOURCE=FILE -DTARGET=FILE -P CrLfText.cmake: writes TARGET, the text of SOURCE with CR
# LF line ends, as Windows' own editors read a text file.
file(READ "${SOURCE}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${TARGET}" "${text}")
