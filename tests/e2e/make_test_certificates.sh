#!/usr/bin/env bash
# Makes the certificates of the https test in folder $1:
#   ca.der                  the test CA, which the test trusts in the prefix
#   good.pem                localhost, by the test CA
#   unknown-ca.pem          localhost, by a CA that nobody trusts
#   expired.pem             localhost, by the test CA, valid only in 2020
#   wrong-host.pem          wrong.example, by the test CA
# Each .pem holds the certificate and its key, as haproxy takes them.
set -euo pipefail
dir=$1
rm -rf "$dir"
mkdir -p "$dir"
cd "$dir"

make_ca() { # name
    openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 30 -keyout "$1.key" -out "$1.crt" \
        -subj "/CN=Verbalynx $1" -addext basicConstraints=critical,CA:TRUE \
        -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
}

# A server certificate for host $2 by CA $3, valid from $4 to $5 (openssl ca
# date form, YYYYMMDDHHMMSSZ).
make_server() { # name host ca start end
    local name=$1 host=$2 ca=$3
    openssl req -newkey rsa:2048 -nodes -sha256 -keyout "$name.key" -out "$name.csr" -subj "/CN=$host" 2>/dev/null
    mkdir -p "db-$name"
    : > "db-$name/index.txt"
    cat > "db-$name/ca.conf" <<CONF
[ca]
default_ca = test
[test]
database = db-$name/index.txt
new_certs_dir = db-$name
serial = db-$name/serial
default_md = sha256
policy = any
copy_extensions = none
x509_extensions = server
[any]
commonName = supplied
[server]
basicConstraints = critical,CA:FALSE
keyUsage = critical,digitalSignature,keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = DNS:$host
CONF
    openssl rand -hex 8 > "db-$name/serial"
    openssl ca -batch -config "db-$name/ca.conf" -cert "$ca.crt" -keyfile "$ca.key" -in "$name.csr" \
        -out "$name.crt" -startdate "$4" -enddate "$5" -notext 2>/dev/null
    cat "$name.crt" "$name.key" > "$name.pem"
}

now=$(date -u -d '-1 hour' +%Y%m%d%H%M%SZ)
later=$(date -u -d '+30 days' +%Y%m%d%H%M%SZ)
make_ca ca
make_ca stranger
openssl x509 -in ca.crt -outform DER -out ca.der
make_server good localhost ca "$now" "$later"
make_server unknown-ca localhost stranger "$now" "$later"
make_server expired localhost ca 20200101000000Z 20200201000000Z
make_server wrong-host wrong.example ca "$now" "$later"
