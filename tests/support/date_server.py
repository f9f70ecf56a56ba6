#!/usr/bin/env python3
"""A web server on 127.0.0.1 that answers every GET with a chosen Date header.

Usage: date_server.py DATE   (DATE "-" sends no Date header at all)
Prints the port it listens on, then serves until killed or for 60 seconds.
"""
import http.server
import sys
import threading


class Handler(http.server.BaseHTTPRequestHandler):
    date = None

    def send_response(self, code, message=None):
        # The base class adds its own Date header; this one sends the chosen one only.
        self.log_request(code)
        self.send_response_only(code, message)
        self.send_header("Server", "date-server")
        if Handler.date is not None:
            self.send_header("Date", Handler.date)

    def do_GET(self):
        body = b"ok"
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def main():
    Handler.date = None if sys.argv[1] == "-" else sys.argv[1]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    threading.Timer(60, server.shutdown).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
