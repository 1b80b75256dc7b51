# The window's typefaces come from Debian's font packages (scripts/deps.sh installs
# them) and are compiled into the plug-in at build time; no font file is kept in the
# repository. The README names each face and its licence.

# qv_find_font(<variable> <file> <package>): the installed font file, or a stop that
# names the package to install.
function(qv_find_font variable file package)
    find_file(${variable} ${file}
        PATHS /usr/share/fonts
        PATH_SUFFIXES truetype/crosextra truetype/lato opentype/dancingscript
        NO_DEFAULT_PATH)

    if(NOT ${variable})
        message(FATAL_ERROR "${file} is missing: install the Debian package ${package} (scripts/deps.sh does)")
    endif()
endfunction()

qv_find_font(QV_FONT_THEME_REGULAR Carlito-Regular.ttf fonts-crosextra-carlito)
qv_find_font(QV_FONT_THEME_BOLD Carlito-Bold.ttf fonts-crosextra-carlito)
qv_find_font(QV_FONT_BADGE_SCRIPT DancingScript-Regular.otf fonts-dancingscript)
qv_find_font(QV_FONT_MENU_BAR_BOLD Lato-Bold.ttf fonts-lato)

# The plug-in's own resources: the theme's regular and bold faces and the script face
# of the limited-edition badge.
juce_add_binary_data(QvHrnBinaryData
    NAMESPACE BinaryData
    HEADER_NAME BinaryData.h
    SOURCES "${QV_FONT_THEME_REGULAR}" "${QV_FONT_THEME_BOLD}" "${QV_FONT_BADGE_SCRIPT}")

# The GUI module's resource: the bold face of the menu-bar text buttons.
juce_add_binary_data(QvGuiFontData
    NAMESPACE FontBinaryData
    HEADER_NAME FontBinaryData.h
    SOURCES "${QV_FONT_MENU_BAR_BOLD}")

# Both end up in the VST3 shared object.
set_target_properties(QvHrnBinaryData QvGuiFontData PROPERTIES POSITION_INDEPENDENT_CODE ON)
