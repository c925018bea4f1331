#!/usr/bin/python3
"""Loopback servers for the network tests: each listens on a free port of 127.0.0.1, prints the
port on its first line and serves until it is ended. What clients send is written to a log
file byte for byte, for the tests to compare.

  loopback_peers.py http ROOT LOG        files from ROOT; /nolength/NAME without a length;
                                         /status/NNN answers NNN; POSTs go to LOG
  loopback_peers.py site ROOT            files from ROOT with their content types, as a web
                                         site serves pages to a browser
  loopback_peers.py ftp ROOT LOG USER PASSWORD
                                         an FTP server over ROOT; every command to LOG
  loopback_peers.py smtp LOG             a real mail server (aiosmtpd); the client's bytes to LOG
  loopback_peers.py smtp-script LOG GREETING [CODES...]
                                         greets with GREETING ("silent": never answers), then
                                         answers each line with the next code (last repeats)
"""
import asyncio
import http.server
import os
import socket
import sys
import threading


def announce(port):
    print(port, flush=True)


def append(log, data):
    with open(log, "ab") as f:
        f.write(data)


def serve_http(root, log):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.0"

        def log_message(self, *args):
            pass

        def do_GET(self):
            path = self.path.split("?")[0]
            if path.startswith("/status/"):
                code = int(path[len("/status/"):])
                body = b"status body"
                self.send_response(code)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
                return
            no_length = path.startswith("/nolength/")
            if no_length:
                path = path[len("/nolength"):]
            name = os.path.join(root, path.lstrip("/"))
            if not os.path.isfile(name):
                self.send_response(404)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            with open(name, "rb") as f:
                body = f.read()
            self.send_response(200)
            if not no_length:
                self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0"))
            body = self.rfile.read(length)
            record = (self.requestline.encode("latin-1") + b"\n" +
                      ("Content-Type: %s\n" % self.headers.get("Content-Type", "")).encode("latin-1") +
                      ("Body-Length: %d\n" % len(body)).encode() + body + b"\n")
            append(log, record)
            path = self.path.split("?")[0]
            if path.startswith("/status/"):
                code = int(path[len("/status/"):].split("/")[0])
            else:
                code = 200
            reply = (b"<HTML><BODY><IMG SRC=\"logo.gif\"><BR><H1>Score Received</H1>"
                     b"Thank you<BR>Your score was recorded.</BODY></HTML>")
            self.send_response(code)
            self.send_header("Content-Length", str(len(reply)))
            self.end_headers()
            self.wfile.write(reply)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    announce(server.server_address[1])
    server.serve_forever()


def serve_site(root):
    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=root, **kwargs)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    announce(server.server_address[1])
    server.serve_forever()


def serve_ftp(root, log, user, password):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import FTPServer
    import logging
    logging.disable(logging.CRITICAL)

    class Handler(FTPHandler):
        def pre_process_command(self, line, cmd, arg):
            append(log, (line + "\n").encode("latin-1"))
            return super().pre_process_command(line, cmd, arg)

    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")
    Handler.authorizer = authorizer
    Handler.passive_ports = None
    server = FTPServer(("127.0.0.1", 0), Handler)
    announce(server.address[1])
    server.serve_forever()


def serve_smtp(log):
    from aiosmtpd.smtp import SMTP

    class Sink:
        async def handle_DATA(self, server, session, envelope):
            return "250 OK"

    class RecordingSMTP(SMTP):
        def data_received(self, data):
            append(log, data)
            super().data_received(data)

    async def main():
        loop = asyncio.get_running_loop()
        server = await loop.create_server(lambda: RecordingSMTP(Sink(), hostname="peer.test"), "127.0.0.1", 0)
        announce(server.sockets[0].getsockname()[1])
        async with server:
            await server.serve_forever()

    asyncio.run(main())


def serve_smtp_script(log, greeting, codes):
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    announce(listener.getsockname()[1])

    def session(conn):
        with conn:
            if greeting == "silent":
                while conn.recv(4096):
                    pass
                return
            conn.sendall(greeting.encode("latin-1").replace(b"|", b"\r\n") + b"\r\n")
            pending = b""
            index = 0
            in_data = False
            while True:
                data = conn.recv(4096)
                if not data:
                    return
                append(log, data)
                pending += data
                while b"\r\n" in pending:
                    line, pending = pending.split(b"\r\n", 1)
                    if in_data:
                        if line != b".":
                            continue
                        in_data = False
                    code = codes[min(index, len(codes) - 1)] if codes else "250 OK"
                    index += 1
                    conn.sendall(code.encode("latin-1").replace(b"|", b"\r\n") + b"\r\n")
                    if code.startswith("354"):
                        in_data = True
                    if line.lower() == b"quit":
                        return

    while True:
        conn, _ = listener.accept()
        threading.Thread(target=session, args=(conn,), daemon=True).start()


if __name__ == "__main__":
    mode = sys.argv[1]
    if mode == "http":
        serve_http(sys.argv[2], sys.argv[3])
    elif mode == "site":
        serve_site(sys.argv[2])
    elif mode == "ftp":
        serve_ftp(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5])
    elif mode == "smtp":
        serve_smtp(sys.argv[2])
    elif mode == "smtp-script":
        serve_smtp_script(sys.argv[2], sys.argv[3], sys.argv[4:])
