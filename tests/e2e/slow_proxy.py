#!/usr/bin/env python3
"""A slow road to the service for the busy-pointer test: listens on
127.0.0.1:LISTEN, holds every request for DELAY_MS, then forwards it to the
service on 127.0.0.1:TARGET and hands back its answer unchanged."""
import http.client
import sys
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

listen_port, target_port, delay_ms = (int(arg) for arg in sys.argv[1:4])


class SlowForwarder(BaseHTTPRequestHandler):
    def forward(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else None
        time.sleep(delay_ms / 1000.0)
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
