#!/usr/bin/env python3
"""A release folder over HTTPS on 127.0.0.1 for the update client's tests.

    update_server.py ROOT CERT KEY

Serves the files of ROOT (and its folders, one per test case) under a first path part
that says how to behave:
  /plain/NAME     the file as it is (404 when missing)
  /more/NAME      an archive (.zip) with 1,000 bytes more than it holds
  /stall/NAME     half of an archive, then nothing until the client goes away
  /tohttp/NAME    a redirect to the same file over plain http
  /hop/NAME       a redirect to /plain/NAME over https
Prints the port it listens on as the first line of its output.
"""
import http.server
import os
import socketserver
import ssl
import sys
import threading


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        parts = self.path.lstrip("/").split("/", 1)
        if len(parts) != 2:
            return self.answer(404, b"")
        mode, name = parts
        port = self.server.server_address[1]
        if mode == "tohttp":
            return self.redirect("http://127.0.0.1:%d/plain/%s" % (port, name))
        if mode == "hop":
            return self.redirect("https://127.0.0.1:%d/plain/%s" % (port, name))
        path = os.path.realpath(os.path.join(self.server.root, name))
        if not path.startswith(self.server.root + os.sep) or not os.path.isfile(path):
            return self.answer(404, b"")
        with open(path, "rb") as f:
            body = f.read()
        archive = name.endswith(".zip")
        if mode == "more" and archive:
            body += b"\0" * 1000
        if mode == "stall" and archive:
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body[: len(body) // 2])
            self.wfile.flush()
            threading.Event().wait()  # until the server ends
            return
        self.answer(200, body)

    def answer(self, status, body):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def redirect(self, where):
        self.send_response(302)
        self.send_header("Location", where)
        self.send_header("Content-Length", "0")
        self.end_headers()


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def main():
    root, cert, key = sys.argv[1:4]
    server = Server(("127.0.0.1", 0), Handler)
    server.root = os.path.realpath(root)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
