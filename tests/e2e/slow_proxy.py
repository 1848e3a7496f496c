#!/usr/bin/env python3
"""A road between the program and the service for the end-to-end tests:
listens on 127.0.0.1:LISTEN, holds each request for DELAY_MS, then forwards
it to the service on 127.0.0.1:TARGET and hands back its answer.

    slow_proxy.py LISTEN TARGET DELAY_MS [DELAY_FILE] [--only PATH]
                  [--tamper-download] [--tamper-digest]

DELAY_FILE          read the delay from this file at every request (when it
                    holds a number), so a test can change it while the
                    program runs

--only PATH         hold only requests whose path starts with PATH
--tamper-download   change bytes of the update download on the way, as a
                    hostile proxy or hotspot could
--tamper-digest     also put the MD5 of the changed download into the
                    version check's answer, so that only the release
                    signature can tell

With a DELAY_FILE, every request that is held is noted as "held PATH" in
DELAY_FILE.log as it arrives, so a test can wait until the program waits.
"""
import hashlib
import http.client
import re
import sys
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

listen_port, target_port, delay_ms = (int(arg) for arg in sys.argv[1:4])
options = sys.argv[4:]
delay_file = options.pop(0) if options and not options[0].startswith("--") else None
only = options[options.index("--only") + 1] if "--only" in options else ""
tamper_download = "--tamper-download" in options
tamper_digest = "--tamper-digest" in options

CHECK_PATH = "/update/checkVersion.php"
DOWNLOAD_PATH = "/update/download.php"


def current_delay_ms():
    if delay_file:
        try:
            with open(delay_file) as f:
                return int(f.read().strip())
        except (OSError, ValueError):
            pass
    return delay_ms


def fetch(command, path, headers, body):
    upstream = http.client.HTTPConnection("127.0.0.1", target_port, timeout=30)
    upstream.request(command, path, body=body, headers=headers)
    answer = upstream.getresponse()
    payload = answer.read()
    upstream.close()
    return answer, payload


def tampered(program):
    """The program with a few bytes in its middle changed."""
    middle = len(program) // 2
    return program[:middle] + bytes(b ^ 0x5A for b in program[middle:middle + 16]) + program[middle + 16:]


class SlowForwarder(BaseHTTPRequestHandler):
    def forward(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else None
        if self.path.startswith(only):
            delay = current_delay_ms()
            if delay_file and delay > 0:
                with open(delay_file + ".log", "a") as log:
                    log.write("held %s\n" % self.path.split("?")[0])
            time.sleep(delay / 1000.0)
        headers = {k: v for k, v in self.headers.items() if k.lower() not in ("host", "connection")}
        answer, payload = fetch(self.command, self.path, headers, body)

        if tamper_download and self.path.startswith(DOWNLOAD_PATH) and payload:
            payload = tampered(payload)
        elif tamper_digest and self.path.startswith(CHECK_PATH):
            _, program = fetch("GET", DOWNLOAD_PATH, headers, None)
            digest = hashlib.md5(tampered(program)).hexdigest().encode()
            payload = re.sub(rb"MD5=[0-9a-fA-F]{32}", b"MD5=" + digest, payload)

        self.send_response(answer.status)
        for name, value in answer.getheaders():
            if name.lower() not in ("transfer-encoding", "connection", "content-length"):
                self.send_header(name, value)
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        try:
            self.wfile.write(payload)
        except ConnectionError:
            pass  # the client gave up waiting; its own time limit is not ours to judge

    do_GET = forward
    do_POST = forward

    def log_message(self, *args):
        pass


ThreadingHTTPServer(("127.0.0.1", listen_port), SlowForwarder).serve_forever()
