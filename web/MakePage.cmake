# Writes the game's page from its template, with the page's side of the desktop and the picture
# of the program's first frame in it:
#   cmake -DTEMPLATE=index.html -DDESKTOP_SCRIPT=WebDesktop.js -DPICTURE=FirstFrame.js
#         -DOUT=site/index.html -P MakePage.cmake
file(READ "${DESKTOP_SCRIPT}" TARNVEL_DESKTOP_SCRIPT)
file(READ "${PICTURE}" TARNVEL_FIRST_FRAME)
configure_file("${TEMPLATE}" "${OUT}" @ONLY)
