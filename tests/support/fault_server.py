#!/usr/bin/env python3
"""An HTTP/1.1 file server on 127.0.0.1 that can misbehave on request.

Usage: fault_server.py FOLDER
Prints the port it listens on, then serves until killed (or for 120 seconds).

  /NAME                       the file FOLDER/NAME (keep-alive, with Content-Length)
  /status/CODE/NAME           answers CODE with a short body
  /cut/NAME                   sends the headers and half the body, then closes
  /stall/NAME                 sends the headers and half the body, then goes quiet
  /stallhead/NAME             goes quiet before answering at all
  /wrong/NAME                 the file with its first byte changed
  /flaky/N/MODE/NAME          the first N requests for this path behave as MODE
                              ("500" or "cut"), later ones get the file
  /stats                      JSON: connections accepted, requests per path

Asked as a proxy (a request for http://HOST/PATH) it answers as for /PATH.
"""
import http.server
import json
import os
import socket
import sys
import threading
import time

lock = threading.Lock()
connections = 0
requests = {}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    root = "."

    def setup(self):
        global connections
        super().setup()
        with lock:
            connections += 1

    def log_message(self, *args):
        pass

    def reply(self, code, body, length=None):
        self.send_response(code)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()

    def file(self, name):
        path = os.path.join(Handler.root, name)
        if not os.path.isfile(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def half_then(self, body, action):
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body[: len(body) // 2])
        self.wfile.flush()
        action()

    def cut(self):
        self.close_connection = True
        self.connection.shutdown(socket.SHUT_RDWR)

    def serve(self, mode, name):
        body = self.file(name)
        if body is None:
            self.reply(404, b"not found")
        elif mode == "plain":
            self.reply(200, body)
        elif mode == "cut":
            self.half_then(body, self.cut)
        elif mode == "stall":
            self.half_then(body, lambda: time.sleep(60))
        elif mode == "wrong":
            self.reply(200, bytes([body[0] ^ 0xFF]) + body[1:] if body else b"x")
        elif mode == "500":
            self.reply(500, b"server error")

    def do_GET(self):
        path = self.path
        if "://" in path:
            # Asked as a proxy: the request names the whole URL; serve its path.
            path = "/" + path.split("://", 1)[1].partition("/")[2]
        path = path.lstrip("/")
        with lock:
            requests[path] = requests.get(path, 0) + 1
            seen = requests[path]
        parts = path.split("/")
        if path == "stats":
            self.reply(200, json.dumps({"connections": connections, "requests": requests}).encode())
        elif parts[0] == "status":
            self.reply(int(parts[1]), ("status " + parts[1]).encode())
        elif parts[0] in ("cut", "stall", "wrong"):
            self.serve(parts[0], "/".join(parts[1:]))
        elif parts[0] == "stallhead":
            time.sleep(60)
        elif parts[0] == "flaky":
            failing = seen <= int(parts[1])
            self.serve(parts[2] if failing else "plain", "/".join(parts[3:]))
        else:
            self.serve("plain", path)


def main():
    Handler.root = sys.argv[1]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    threading.Timer(120, server.shutdown).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
