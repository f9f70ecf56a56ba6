#!/usr/bin/env python3
"""A resource server on 127.0.0.1 for the update flow's tests.

Usage: update_server.py FOLDER [--pace MS] [NAME=MODE ...]
Prints the port it listens on, then serves FOLDER until killed (or for 300 seconds).
A file NAME given a MODE misbehaves every time it is asked for:
  cut    headers and half the body, then the connection closes
  stall  headers and half the body, then nothing
  wrong  the body with its first byte changed
  404    not found
--pace waits MS milliseconds before each file's answer.
/stats answers a JSON object of the number of requests per path; /mend drops the faults and the counts.
"""
import http.server
import json
import os
import socket
import sys
import threading
import time

lock = threading.Lock()
requests = {}
faults = {}
pace = 0.0


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    root = "."

    def setup(self):
        super().setup()
        # Headers and body leave in separate writes; without this each answer waits
        # for the peer's delayed acknowledgement.
        self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def log_message(self, *args):
        pass

    def reply(self, code, body, length=None):
        self.send_response(code)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()

    def do_GET(self):
        name = self.path.lstrip("/")
        if name == "mend":
            faults.clear()
            requests.clear()
            self.reply(200, b"mended")
            return
        if name == "stats":
            with lock:
                body = json.dumps(requests).encode()
            self.reply(200, body)
            return
        with lock:
            requests[name] = requests.get(name, 0) + 1
        path = os.path.join(Handler.root, name)
        mode = faults.get(name, "plain")
        if pace:
            time.sleep(pace)
        if mode == "404" or ".." in name.split("/") or not os.path.isfile(path):
            self.reply(404, b"not found")
            return
        with open(path, "rb") as f:
            body = f.read()
        if mode == "wrong":
            self.reply(200, (bytes([body[0] ^ 0xFF]) + body[1:]) if body else b"x")
        elif mode in ("cut", "stall"):
            self.reply(200, body[: len(body) // 2], len(body))
            if mode == "cut":
                self.close_connection = True
                self.connection.shutdown(socket.SHUT_RDWR)
            else:
                time.sleep(120)
        else:
            self.reply(200, body)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # clients that are killed mid-answer are part of the tests


def main():
    Handler.root = sys.argv[1]
    global pace
    args = sys.argv[2:]
    if args[:1] == ["--pace"]:
        pace = float(args[1]) / 1000
        args = args[2:]
    for arg in args:
        name, _, mode = arg.partition("=")
        faults[name] = mode
    server = Server(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    threading.Timer(300, server.shutdown).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
