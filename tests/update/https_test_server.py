#!/usr/bin/env python3
"""Loopback HTTPS server for the update tests.

  https_test_server.py start DIR   makes a key and a certificate for
                                   localhost in DIR (openssl), starts the
                                   server in the background on a free
                                   loopback port and writes DIR/port; a
                                   second server on DIR/untrusted-port
                                   answers the same with a certificate of
                                   its own for localhost that nobody trusts
  https_test_server.py stop DIR    ends the server of DIR/pid

The server ends by itself after ten minutes. Routes:
  /downloads/version.json   the body last set through /control/version
  /control/version?v=TEXT   sets that body (URL-encoded TEXT)
  /manifest?v=TEXT          answers TEXT
  /status/N                 status N with a short body
  /size/N                   N bytes of 'x'
  /slow                     answers after five seconds
  /redirect-away            302 to 127.0.0.1 (another host name)
  /echo...                  the request's path and query as its body
"""
import http.server
import os
import signal
import socket
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse

LIFETIME_SECONDS = 600


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    version_body = b""

    def log_message(self, *args):
        pass

    def answer(self, status, body, headers=()):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Content-Type", "application/octet-stream")
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        text = query.get("v", [""])[0].encode("utf-8")
        parts = url.path.split("/")
        if url.path == "/downloads/version.json":
            self.answer(200, Handler.version_body)
        elif url.path == "/control/version":
            Handler.version_body = text
            self.answer(200, b"ok")
        elif url.path == "/manifest":
            self.answer(200, text)
        elif len(parts) == 3 and parts[1] == "status" and parts[2].isdigit():
            self.answer(int(parts[2]), b"status")
        elif len(parts) == 3 and parts[1] == "size" and parts[2].isdigit():
            self.answer(200, b"x" * min(int(parts[2]), 1 << 20))
        elif url.path == "/slow":
            time.sleep(5)
            self.answer(200, b"late")
        elif url.path == "/redirect-away":
            port = self.server.server_address[1]
            self.answer(302, b"moved", [("Location", "https://127.0.0.1:%d/echo/away" % port)])
        elif url.path.startswith("/echo"):
            self.answer(200, self.path.encode("utf-8"))
        else:
            self.answer(404, b"not found")


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


def make_certificate(folder, prefix=""):
    key = os.path.join(folder, prefix + "key.pem")
    cert = os.path.join(folder, prefix + "cert.pem")
    der = os.path.join(folder, prefix + "cert.der")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                    "-out", cert, "-days", "2", "-subj", "/CN=localhost",
                    "-addext", "subjectAltName=DNS:localhost",
                    "-addext", "basicConstraints=critical,CA:TRUE"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["openssl", "x509", "-in", cert, "-outform", "DER", "-out", der], check=True)
    return cert, key


def serve(folder, chains, ready):
    servers = []
    for cert, key in chains:
        server = Server(("127.0.0.1", 0), Handler)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
        servers.append(server)
    with open(os.path.join(folder, "pid"), "w") as f:
        f.write(str(os.getpid()))
    os.write(ready, " ".join(str(s.server_address[1]) for s in servers).encode())
    os.close(ready)
    threading.Timer(LIFETIME_SECONDS, lambda: os._exit(0)).start()
    for server in servers[1:]:
        threading.Thread(target=server.serve_forever, daemon=True).start()
    servers[0].serve_forever()


def start(folder):
    os.makedirs(folder, exist_ok=True)
    for name in ("port", "untrusted-port", "pid"):
        try:
            os.remove(os.path.join(folder, name))
        except FileNotFoundError:
            pass
    chains = [make_certificate(folder), make_certificate(folder, "untrusted-")]
    read_end, write_end = os.pipe()
    if os.fork() == 0:
        os.setsid()
        if os.fork() != 0:
            os._exit(0)
        os.close(read_end)
        null = os.open(os.devnull, os.O_RDWR)
        for fd in (0, 1, 2):
            os.dup2(null, fd)
        try:
            serve(folder, chains, write_end)
        finally:
            os._exit(1)
    os.close(write_end)
    ports = os.read(read_end, 32).decode().split()
    os.close(read_end)
    if len(ports) != 2:
        sys.exit("the server did not start")
    for name, port in zip(("port", "untrusted-port"), ports):
        with open(os.path.join(folder, name), "w") as f:
            f.write(port)


def stop(folder):
    try:
        with open(os.path.join(folder, "pid")) as f:
            os.kill(int(f.read()), signal.SIGTERM)
    except (FileNotFoundError, ProcessLookupError, ValueError):
        pass


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("start", "stop"):
        sys.exit(__doc__)
    (start if sys.argv[1] == "start" else stop)(sys.argv[2])
