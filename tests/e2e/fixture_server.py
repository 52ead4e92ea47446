#!/usr/bin/env python3
"""Fixture studio for the end-to-end tests.

Serves the page of one scenario at "/" over https (the studio origin) and over plain http on a
second port (a second origin for "remote" pages). Pages post what they observe to /report; each
report is appended as one JSON line to the reports file, which the runner reads.

The ports are the build folder's (chosen when it was configured); pages name them as
__STUDIO_PORT__ and __REMOTE_PORT__, which are filled in as they are served.
"""
import argparse
import http.server
import json
import os
import select
import ssl
import sys
import threading
import time
from urllib.parse import parse_qs, urlsplit

PAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pages")


def known_bytes(count):
    """The bytes of the download routes: every byte value, in an order a text conversion would
    not keep."""
    return bytes((i * 7 + i // 256) % 256 for i in range(count))


def make_handler(page, reports_path, lock, ports, data_dir=None):
    signals = os.path.join(os.path.dirname(reports_path), "signals")

    def record(report):
        with lock, open(reports_path, "a") as f:
            f.write(json.dumps(report) + "\n")

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, fmt, *args):
            sys.stderr.write("fixture: " + (fmt % args) + "\n")

        def send_body(self, status, body, content_type, extra=()):
            self.send_response(status)
            for name, value in extra:
                self.send_header(name, value)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            self.send_header("Access-Control-Allow-Origin", "*")
            self.end_headers()
            self.wfile.write(body)

        def page_file(self, path):
            if path == "/":
                return os.path.join(PAGES, page + ".html")
            name = path.lstrip("/")
            if "/" in name or name.startswith("."):
                return None
            return os.path.join(PAGES, name)

        def wait_unless_closed(self, seconds):
            """Waits, watching the connection: the seconds waited if the client closed it first."""
            started = time.monotonic()
            while time.monotonic() - started < seconds:
                readable, _, _ = select.select([self.connection], [], [], 0.1)
                if not readable:
                    continue
                try:
                    closed = self.connection.recv(1) == b""
                except (OSError, ssl.SSLError):
                    closed = True
                if closed:
                    return round(time.monotonic() - started, 1)
            return None

        def do_GET(self):
            path = urlsplit(self.path).path
            query = parse_qs(urlsplit(self.path).query)
            # "/data/NAME": a file the harness put in the run's data folder (facts taken from the
            # program, such as the commands its permission table grants).
            if path.startswith("/data/"):
                name = path[len("/data/"):]
                file = os.path.join(data_dir, name) if data_dir and name and "/" not in name and \
                    not name.startswith(".") else None
                if not file or not os.path.isfile(file):
                    self.send_body(404, b"not found", "text/plain")
                    return
                with open(file, "rb") as f:
                    self.send_body(200, f.read(), "application/json")
                return
            # "/redirect?to=URL": a page's own redirect, to wherever it likes.
            if path == "/redirect":
                self.send_body(302, b"", "text/plain", [("Location", query.get("to", ["/"])[0])])
                return
            # "/slow?delay=S": the scenario's page after S seconds, so that a navigation to it stays
            # pending; the fixture itself reports when the request arrived and when the page gave
            # up on it (the connection closed before the answer).
            if path == "/slow":
                record({"kind": "fixture-slow", "data": {"host": self.headers.get("Host")}, "origin": None})
                waited = self.wait_unless_closed(float(query.get("delay", ["10"])[0]))
                if waited is not None:
                    record({"kind": "fixture-slow-cancelled", "data": {"afterSeconds": waited}, "origin": None})
                    self.close_connection = True
                    return
                path = "/"
            # "/bytes?n=N": N known bytes (known_bytes) as a file; with "attachment=NAME" the
            # response asks to be saved under NAME.
            if path == "/bytes":
                extra = []
                if "attachment" in query:
                    extra.append(("Content-Disposition", f'attachment; filename="{query["attachment"][0]}"'))
                body = known_bytes(int(query.get("n", ["1000"])[0]))
                try:
                    self.send_body(200, body, "application/octet-stream", extra)
                except (BrokenPipeError, ConnectionResetError):
                    pass
                return
            # "/broken?n=N": promises N known bytes, sends the first half and breaks the connection.
            if path == "/broken":
                count = int(query.get("n", ["1000"])[0])
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                self.send_header("Content-Length", str(count))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                # Held back until the place is chosen, so the break comes while writing there.
                time.sleep(float(query.get("after", ["0"])[0]))
                try:
                    self.wfile.write(known_bytes(count)[:count // 2])
                    self.wfile.flush()
                except (BrokenPipeError, ConnectionResetError):
                    pass
                self.close_connection = True
                try:
                    self.connection.shutdown(2)
                except OSError:
                    pass
                return
            # "/signal?name=N": whether the harness has raised signal N (Session.signal_page), for
            # pages that wait for it before a step the harness measures around.
            if path == "/signal":
                name = query.get("name", [""])[0]
                raised = name.isidentifier() and os.path.exists(os.path.join(signals, name))
                self.send_body(200, json.dumps({"raised": raised}).encode(), "application/json")
                return
            file = self.page_file(path)
            if not file or not os.path.isfile(file):
                self.send_body(404, b"not found", "text/plain")
                return
            with open(file, "rb") as f:
                body = f.read()
            for name, value in ports.items():
                body = body.replace(name, value)
            kind = "text/html; charset=utf-8" if file.endswith(".html") else "text/javascript"
            # "block-ipc" in the query: a policy that lets the page fetch only its own origin, so
            # every fetch to the ipc scheme fails at the network level.
            blocked = "block-ipc" in urlsplit(self.path).query
            extra = [("Content-Security-Policy", "connect-src 'self'")] if blocked else []
            # "isolate": cross-origin isolation, under which timers are finer.
            if "isolate" in urlsplit(self.path).query:
                extra += [("Cross-Origin-Opener-Policy", "same-origin"),
                          ("Cross-Origin-Embedder-Policy", "require-corp")]
            try:
                self.send_body(200, body, kind, extra)
            except (BrokenPipeError, ConnectionResetError):
                pass  # the page gave up waiting (a cancelled navigation)

        def do_OPTIONS(self):
            self.send_response(204)
            self.send_header("Access-Control-Allow-Origin", "*")
            self.send_header("Access-Control-Allow-Headers", "*")
            self.send_header("Content-Length", "0")
            self.end_headers()

        def do_POST(self):
            if urlsplit(self.path).path != "/report":
                self.send_body(404, b"not found", "text/plain")
                return
            length = int(self.headers.get("Content-Length") or 0)
            raw = self.rfile.read(min(length, 1 << 20))
            try:
                report = json.loads(raw)
            except ValueError:
                self.send_body(400, b"bad json", "text/plain")
                return
            report["origin"] = self.headers.get("Origin")
            report["user_agent"] = self.headers.get("User-Agent")
            report["cookie"] = self.headers.get("Cookie")
            record(report)
            self.send_body(200, b"{}", "application/json")

    return Handler


def serve(server):
    threading.Thread(target=server.serve_forever, daemon=True).start()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True, help="the page served at \"/\" (pages/PAGE.html)")
    parser.add_argument("--reports", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--https-port", type=int, required=True)
    parser.add_argument("--http-port", type=int, required=True)
    parser.add_argument("--data", help="folder served under /data/")
    args = parser.parse_args()

    ports = {b"__STUDIO_PORT__": str(args.https_port).encode(), b"__REMOTE_PORT__": str(args.http_port).encode()}
    handler = make_handler(args.page, args.reports, threading.Lock(), ports, args.data)
    try:
        secure = http.server.ThreadingHTTPServer(("127.0.0.1", args.https_port), handler)
        plain = http.server.ThreadingHTTPServer(("127.0.0.1", args.http_port), handler)
    except OSError as error:
        sys.exit(f"fixture: cannot listen on ports {args.https_port} and {args.http_port} ({error}). Is another"
                 " run of this build folder's scenarios going on? CORVANTA_E2E_STUDIO_PORT and"
                 " CORVANTA_E2E_REMOTE_PORT choose others.")
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    secure.socket = context.wrap_socket(secure.socket, server_side=True)
    serve(secure)
    serve(plain)
    print("ready", flush=True)
    threading.Event().wait()


if __name__ == "__main__":
    main()
