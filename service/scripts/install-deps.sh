#!/bin/sh
# Installs the Debian packages the service, its tests and its benchmark need.
# Idempotent: when everything is present it only asks dpkg and returns.
#
# Languages: by default every Apertium pair between two of the client's
# languages, and the FreeDict dictionaries from and to English for them.
# VERBALYNX_SERVICE_LANGUAGES=all adds every other Apertium pair Debian ships
# (Esperanto, Occitan, Basque ... which also serve as pivots) and every
# FreeDict dictionary between two of the client's languages.
set -eu

PACKAGES="
cmake
ninja-build
g++
pkg-config
zlib1g-dev
libgtest-dev
libcpp-httplib-dev
libmicrohttpd-dev
libcld2-dev
libsodium-dev
apertium
wrk
haproxy
openssl
"

# Apertium pairs between the client's languages.
APERTIUM_DEFAULT="
apertium-afr-nld apertium-bel-rus apertium-cat-ita
apertium-dan-nor apertium-en-gl apertium-eng-cat
apertium-eng-spa apertium-es-gl apertium-es-pt
apertium-es-ro apertium-fr-es apertium-fra-cat
apertium-hbs-eng apertium-hbs-mkd apertium-hbs-slv
apertium-ind-zlm apertium-isl-eng apertium-isl-swe
apertium-mkd-bul apertium-mkd-eng apertium-por-cat
apertium-pt-gl apertium-rus-ukr apertium-spa-cat
apertium-spa-ita apertium-swe-dan apertium-swe-nor
"
APERTIUM_MORE="
apertium-arg-cat apertium-br-fr apertium-cat-srd
apertium-eo-ca apertium-eo-en apertium-eo-es
apertium-eo-fr apertium-eu-en apertium-eu-es
apertium-fra-frp apertium-nno-nob apertium-oc-ca
apertium-oc-es apertium-oci-fra apertium-pol-szl
apertium-spa-arg apertium-spa-ast apertium-srd-ita
apertium-urd-hin
"

# FreeDict from and to English for the client's languages.
FREEDICT_DEFAULT="
dict-freedict-afr-eng dict-freedict-ara-eng dict-freedict-ces-eng
dict-freedict-cym-eng dict-freedict-dan-eng dict-freedict-deu-eng
dict-freedict-ell-eng dict-freedict-eng-afr dict-freedict-eng-ara
dict-freedict-eng-bul dict-freedict-eng-ces dict-freedict-eng-cym
dict-freedict-eng-dan dict-freedict-eng-deu dict-freedict-eng-ell
dict-freedict-eng-fin dict-freedict-eng-fra dict-freedict-eng-gle
dict-freedict-eng-hin dict-freedict-eng-hrv dict-freedict-eng-hun
dict-freedict-eng-ind dict-freedict-eng-ita dict-freedict-eng-jpn
dict-freedict-eng-lit dict-freedict-eng-nld dict-freedict-eng-nor
dict-freedict-eng-pol dict-freedict-eng-por dict-freedict-eng-rus
dict-freedict-eng-spa dict-freedict-eng-srp dict-freedict-eng-swe
dict-freedict-eng-swh dict-freedict-eng-tur dict-freedict-fin-eng
dict-freedict-fra-eng dict-freedict-gle-eng dict-freedict-hrv-eng
dict-freedict-hun-eng dict-freedict-isl-eng dict-freedict-ita-eng
dict-freedict-jpn-eng dict-freedict-lit-eng dict-freedict-nld-eng
dict-freedict-pol-eng dict-freedict-por-eng dict-freedict-slk-eng
dict-freedict-slv-eng dict-freedict-spa-eng dict-freedict-srp-eng
dict-freedict-swe-eng dict-freedict-swh-eng dict-freedict-tur-eng
"
# Every other FreeDict dictionary between two of the client's languages.
FREEDICT_MORE="
dict-freedict-afr-deu dict-freedict-deu-bul dict-freedict-deu-ell
dict-freedict-deu-fin dict-freedict-deu-fra dict-freedict-deu-ind
dict-freedict-deu-ita dict-freedict-deu-nld dict-freedict-deu-pol
dict-freedict-deu-por dict-freedict-deu-rus dict-freedict-deu-spa
dict-freedict-deu-swe dict-freedict-deu-tur dict-freedict-ell-bul
dict-freedict-ell-fin dict-freedict-ell-fra dict-freedict-ell-ind
dict-freedict-ell-ita dict-freedict-ell-jpn dict-freedict-ell-lit
dict-freedict-ell-nld dict-freedict-ell-nor dict-freedict-ell-pol
dict-freedict-ell-por dict-freedict-ell-rus dict-freedict-ell-spa
dict-freedict-ell-swe dict-freedict-fin-bul dict-freedict-fin-deu
dict-freedict-fin-ell dict-freedict-fin-fra dict-freedict-fin-ind
dict-freedict-fin-ita dict-freedict-fin-jpn dict-freedict-fin-lit
dict-freedict-fin-nld dict-freedict-fin-nor dict-freedict-fin-pol
dict-freedict-fin-por dict-freedict-fin-swe dict-freedict-fra-bul
dict-freedict-fra-deu dict-freedict-fra-ell dict-freedict-fra-fin
dict-freedict-fra-ita dict-freedict-fra-jpn dict-freedict-fra-lit
dict-freedict-fra-nld dict-freedict-fra-pol dict-freedict-fra-por
dict-freedict-fra-rus dict-freedict-fra-spa dict-freedict-fra-swe
dict-freedict-fra-tur dict-freedict-gle-pol dict-freedict-ita-bul
dict-freedict-ita-deu dict-freedict-ita-ell dict-freedict-ita-fin
dict-freedict-ita-ind dict-freedict-ita-jpn dict-freedict-ita-lit
dict-freedict-ita-nor dict-freedict-ita-pol dict-freedict-ita-por
dict-freedict-ita-rus dict-freedict-ita-spa dict-freedict-ita-swe
dict-freedict-ita-tur dict-freedict-jpn-deu dict-freedict-jpn-fra
dict-freedict-jpn-rus dict-freedict-mkd-bul dict-freedict-nld-bul
dict-freedict-nld-deu dict-freedict-nld-ell dict-freedict-nld-fin
dict-freedict-nld-fra dict-freedict-nld-ind dict-freedict-nld-ita
dict-freedict-nld-lit dict-freedict-nld-pol dict-freedict-nld-por
dict-freedict-nld-rus dict-freedict-nld-spa dict-freedict-nld-swe
dict-freedict-nno-nob dict-freedict-pol-bul dict-freedict-pol-deu
dict-freedict-pol-ell dict-freedict-pol-fin dict-freedict-pol-fra
dict-freedict-pol-gle dict-freedict-pol-ind dict-freedict-pol-ita
dict-freedict-pol-jpn dict-freedict-pol-nld dict-freedict-pol-nor
dict-freedict-pol-por dict-freedict-pol-rus dict-freedict-pol-spa
dict-freedict-pol-swe dict-freedict-pol-tur dict-freedict-por-deu
dict-freedict-por-fra dict-freedict-por-spa dict-freedict-spa-deu
dict-freedict-spa-por dict-freedict-swe-bul dict-freedict-swe-deu
dict-freedict-swe-ell dict-freedict-swe-fin dict-freedict-swe-fra
dict-freedict-swe-ita dict-freedict-swe-jpn dict-freedict-swe-nld
dict-freedict-swe-nor dict-freedict-swe-pol dict-freedict-swe-por
dict-freedict-swe-rus dict-freedict-swe-spa dict-freedict-swe-tur
dict-freedict-swh-pol dict-freedict-tur-deu
"

PACKAGES="$PACKAGES $APERTIUM_DEFAULT $FREEDICT_DEFAULT"
case "${VERBALYNX_SERVICE_LANGUAGES:-default}" in
    default) ;;
    all) PACKAGES="$PACKAGES $APERTIUM_MORE $FREEDICT_MORE" ;;
    *) echo "install-deps: VERBALYNX_SERVICE_LANGUAGES must be default or all" >&2; exit 2 ;;
esac

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

echo "install-deps: installing:$missing"
if [ "$(id -u)" -ne 0 ]; then
    SUDO=sudo
else
    SUDO=
fi

# Another apt client may hold the dpkg lock; wait for it instead of failing.
attempt=0
while :; do
    if $SUDO apt-get update -q >/dev/null && \
       DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing; then
        exit 0
    fi
    attempt=$((attempt + 1))
    if [ "$attempt" -ge 30 ]; then
        echo "install-deps: apt-get failed repeatedly" >&2
        exit 1
    fi
    echo "install-deps: apt-get failed (lock held?), retrying in 10 s" >&2
    sleep 10
done
