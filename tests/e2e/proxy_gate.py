#!/usr/bin/env python3
"""The door to the service that only the proxy may use, for the proxy
end-to-end test: listens on 127.0.0.1:LISTEN and relays each connection
byte for byte to the service on 127.0.0.1:TARGET, but only when it comes
from the address FROM (the proxy's outgoing address); any other connection
is closed at once, as if nothing served there. Each connection is noted in
LOG as "passed ADDRESS" or "refused ADDRESS".

    proxy_gate.py LISTEN TARGET FROM LOG
"""
import socket
import sys
import threading

listen_port, target_port = int(sys.argv[1]), int(sys.argv[2])
allowed, log_path = sys.argv[3], sys.argv[4]


def note(text):
    with open(log_path, "a") as log:
        log.write(text + "\n")


def pipe(source, sink):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            sink.sendall(data)
    except OSError:
        pass
    finally:
        for s in (source, sink):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


def serve(client, address):
    if address != allowed:
        note("refused " + address)
        client.close()
        return
    try:
        service = socket.create_connection(("127.0.0.1", target_port), timeout=10)
        service.settimeout(None)
    except OSError:
        note("no service for " + address)
        client.close()
        return
    note("passed " + address)
    threading.Thread(target=pipe, args=(service, client), daemon=True).start()
    pipe(client, service)
    client.close()
    service.close()


door = socket.socket()
door.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
door.bind(("127.0.0.1", listen_port))
door.listen(64)
note("listening")
while True:
    connection, peer = door.accept()
    threading.Thread(target=serve, args=(connection, peer[0]), daemon=True).start()
