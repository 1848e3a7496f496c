#!/usr/bin/env python3
"""A slow road to the service: listens on 127.0.0.1:LISTEN, holds every
request for DELAY_MS, then forwards it to the service on 127.0.0.1:TARGET and
hands back its answer unchanged. With a fourth argument, the delay is read
from that file at every request (when it holds a number), so a test can
change it while the program runs.
    slow_proxy.py LISTEN TARGET DELAY_MS [DELAY_FILE]"""
import http.client
import sys
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

listen_port, target_port, delay_ms = (int(arg) for arg in sys.argv[1:4])
delay_file = sys.argv[4] if len(sys.argv) > 4 else None


def current_delay_ms():
    if delay_file:
        try:
            with open(delay_file) as f:
                return int(f.read().strip())
        except (OSError, ValueError):
            pass
    return delay_ms


class SlowForwarder(BaseHTTPRequestHandler):
    def forward(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else None
        time.sleep(current_delay_ms() / 1000.0)
        upstream = http.client.HTTPConnection("127.0.0.1", target_port, timeout=30)
        headers = {k: v for k, v in self.headers.items() if k.lower() not in ("host", "connection")}
        upstream.request(self.command, self.path, body=body, headers=headers)
        answer = upstream.getresponse()
        payload = answer.read()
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
        upstream.close()

    do_GET = forward
    do_POST = forward

    def log_message(self, *args):
        pass


ThreadingHTTPServer(("127.0.0.1", listen_port), SlowForwarder).serve_forever()
