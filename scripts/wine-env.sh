# Sourced by the Wine test harness and the run command: a throwaway Wine
# prefix with its own HOME, so tests never touch the user's own Wine setup.
#   VERBALYNX_WINE_ROOT  folder for the prefix and HOME (default build/wine)
#   VERBALYNX_WINE_DPI   the screen's DPI in that prefix, e.g. 144 for a
#                        desktop scaled to 150 % (default: Wine's 96)
_verbalynx_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export VERBALYNX_WINE_ROOT=${VERBALYNX_WINE_ROOT:-$_verbalynx_root/build/wine}
export WINEPREFIX=$VERBALYNX_WINE_ROOT/prefix
export HOME=$VERBALYNX_WINE_ROOT/home
export XDG_CONFIG_HOME=$HOME/.config
export XDG_DATA_HOME=$HOME/.local/share
export XDG_CACHE_HOME=$HOME/.cache
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
export PATH=/usr/lib/wine:$PATH

# The Windows path of the data folder in this prefix's Documents.
verbalynx_documents_dir() { echo "$HOME/Documents"; }

verbalynx_ensure_prefix() {
    mkdir -p "$HOME/Documents" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
    [ -f "$WINEPREFIX/.verbalynx-ready-2" ] || verbalynx_create_prefix
    verbalynx_font_replacements
    verbalynx_screen_dpi
}

# The scale of the prefix's screen: each Wine process takes the system DPI
# from LogPixels when it starts.
verbalynx_screen_dpi() {
    local dpi=${VERBALYNX_WINE_DPI:-}
    [ -z "$dpi" ] || [ -f "$WINEPREFIX/.verbalynx-dpi-$dpi" ] && return 0
    wine64 reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    rm -f "$WINEPREFIX"/.verbalynx-dpi-*
    touch "$WINEPREFIX/.verbalynx-dpi-$dpi"
}

# Windows fonts of the interface languages that Wine lacks, replaced by
# Debian fonts with the same script (the packages are in packages-client.txt).
verbalynx_font_replacements() {
    [ -f "$WINEPREFIX/.verbalynx-fonts-1" ] && return 0
    wine64 reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS Gothic' /t REG_SZ /d 'IPAGothic' /f >/dev/null 2>&1
    touch "$WINEPREFIX/.verbalynx-fonts-1"
}

verbalynx_create_prefix() {
    (
        exec 9>"$VERBALYNX_WINE_ROOT/.prefix.lock"
        flock 9
        [ -f "$WINEPREFIX/.verbalynx-ready-2" ] && exit 0
        wine64 wineboot -i >/dev/null 2>&1
        # Without a window manager Wine waits for each hidden top-level
        # window at exit; unmanaged windows avoid that.
        wine64 reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
        # Text files open in notepad, as on Windows (a new prefix lacks ".txt").
        wine64 reg add 'HKCR\.txt' /ve /d txtfile /f >/dev/null 2>&1
        wineserver -w
        touch "$WINEPREFIX/.verbalynx-ready-2"
    )
}

# Starts a private Xvfb when there is no display; its pid is kept so the
# caller can stop it (verbalynx_stop_display).
verbalynx_ensure_display() {
    [ -n "${DISPLAY:-}" ] && return 0
    local n
    for n in $(seq 90 120); do
        [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
        VERBALYNX_XVFB_PID=$!
        export DISPLAY=":$n"
        for _ in $(seq 1 50); do
            [ -e /tmp/.X11-unix/X$n ] && return 0
            sleep 0.1
        done
        kill "$VERBALYNX_XVFB_PID" 2>/dev/null
        unset DISPLAY
    done
    echo "could not start Xvfb" >&2
    return 1
}

verbalynx_stop_display() {
    if [ -n "${VERBALYNX_XVFB_PID:-}" ]; then
        kill "$VERBALYNX_XVFB_PID" 2>/dev/null
        wait "$VERBALYNX_XVFB_PID" 2>/dev/null
        unset VERBALYNX_XVFB_PID DISPLAY
    fi
}
