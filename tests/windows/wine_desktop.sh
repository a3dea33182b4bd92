# Sourced by tests/windows/run and bench/run: a temporary Wine prefix whose windows open
# on Wine's virtual desktop, shown on an Xvfb display of the caller's own. After
# kv_wine_desktop SCRATCH: WINEPREFIX, DISPLAY, WINEDEBUG and WINEDLLOVERRIDES are
# exported, the wineserver stays up (later Wine processes start in about a second), and
# kv_wine_desktop_end stops the wineserver and the display. Returns non-zero when no
# display among :81-:89 is free.

kv_wine_xvfb_pid=""

# Whether the X server of display (":N") answers within ten seconds.
kv_wait_for_display() {
    local socket="/tmp/.X11-unix/X${1#:}"
    for _ in $(seq 100); do
        [ -S "$socket" ] && return 0
        sleep 0.1
    done
    return 1
}

# kv_wine_desktop SCRATCH: the prefix goes into SCRATCH/prefix.
kv_wine_desktop() {
    local scratch="$1"
    export WINEPREFIX="$scratch/prefix"
    # The first of :81-:89 that no X server holds.
    for number in 81 82 83 84 85 86 87 88 89; do
        [ -e "/tmp/.X$number-lock" ] && continue
        Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
        kv_wine_xvfb_pid=$!
        if kv_wait_for_display ":$number"; then
            export DISPLAY=":$number"
            break
        fi
        kill "$kv_wine_xvfb_pid" 2>/dev/null || true
        kv_wine_xvfb_pid=""
    done
    [ -n "$kv_wine_xvfb_pid" ] || return 1
    unset WAYLAND_DISPLAY

    # winemenubuilder would write menu entries and file associations into the home folder.
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d"
    # Windows open on one virtual desktop: with no window manager a top-level window would
    # have no frame, and each hide would wait for one. Wine's own fonts are found only in
    # the prefix's Fonts folder.
    wineboot -i >/dev/null 2>&1
    cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
    cat >"$scratch/desktop.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="1024x768"
REG
    wine regedit /S "$scratch/desktop.reg"
    wineserver -w
    wineserver -p
}

kv_wine_desktop_end() {
    wineserver -k 2>/dev/null || true
    if [ -n "$kv_wine_xvfb_pid" ]; then
        kill "$kv_wine_xvfb_pid" 2>/dev/null || true
    fi
}
