"""Loopback HTTP server for the updater's tests: serves a folder, logs every request
and plays scripted faults.

Usage: http_server.py HOST PORT FOLDER

GET and HEAD serve FOLDER's files ("%20" and the like decoded; nothing outside
FOLDER). A request through a proxy ("GET http://host:port/path HTTP/1.1") is served
the same way, so the server can also stand in for a proxy. "Range: bytes=N-" or
"bytes=N-M" gives 206 with Content-Range.

Each first-level folder of FOLDER is one test's own space: the requests for paths
below it are logged to its ".requests.log" (one JSON object a line: "line" the
request line as received, "headers" the header lines as [name, value] pairs in
order), and its ".faults.json" scripts faults per file, keyed by the path below
that folder ("varello/live.tor"):
  {"status": 404}        that status, with a small HTML page
  {"cut": N}             the full Content-Length, N bytes of the body, then the connection closes
  {"stall": N}           N bytes of the body, then nothing more while the client stays
  {"no_length": true}    no Content-Length; the body, then the connection closes
  {"no_type": true}      no Content-Type
  {"full": true}         200 with the whole file even when a Range was asked
Requests for other paths go to FOLDER/.requests.log. "ready" is printed once the
server listens.
"""
import json
import os
import posixpath
import select
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

LOG_LOCK = threading.Lock()
STALL_LIMIT = 600  # seconds a stalled answer holds its connection at most


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def version_string(self):
        return "brx-test"

    def log_message(self, format, *args):  # the request log replaces stderr lines
        pass

    def do_HEAD(self):
        self.answer(send_body=False)

    def do_GET(self):
        self.answer(send_body=True)

    # What the request names: the segments below the served folder, or None when
    # the path leaves it.
    def segments(self):
        target = self.path
        if "://" in target:
            target = urllib.parse.urlsplit(target).path or "/"
        target = urllib.parse.unquote(target.split("?", 1)[0].split("#", 1)[0])
        parts = [p for p in target.split("/") if p]
        if any(p in (".", "..") or "\0" in p for p in parts):
            return None
        return parts

    def test_space(self, parts):
        root = self.server.root
        if len(parts) > 1 and os.path.isdir(os.path.join(root, parts[0])):
            return os.path.join(root, parts[0]), "/".join(parts[1:])
        return root, "/".join(parts)

    def record(self, space):
        entry = {"line": self.requestline, "headers": [[k, v] for k, v in self.headers.raw_items()]}
        with LOG_LOCK:
            with open(os.path.join(space, ".requests.log"), "a", encoding="utf-8") as log:
                log.write(json.dumps(entry) + "\n")

    def fault_for(self, space, key):
        try:
            with open(os.path.join(space, ".faults.json"), encoding="utf-8") as f:
                return json.load(f).get(key, {})
        except (OSError, ValueError):
            return {}

    def answer(self, send_body):
        parts = self.segments()
        if parts is None:
            self.record(self.server.root)
            return self.page(404, send_body)
        space, key = self.test_space(parts)
        self.record(space)
        fault = self.fault_for(space, key)
        if "status" in fault:
            return self.page(int(fault["status"]), send_body)
        file = os.path.join(self.server.root, *parts)
        if not os.path.isfile(file):
            return self.page(404, send_body)
        with open(file, "rb") as f:
            size = os.fstat(f.fileno()).st_size
            start, end = 0, size - 1
            ranged = self.range_asked(size)
            if ranged and not fault.get("full"):
                start, end = ranged
            count = max(0, end - start + 1)
            self.send_response(206 if ranged and not fault.get("full") else 200)
            if not fault.get("no_type"):
                self.send_header("Content-Type", "application/octet-stream")
            if ranged and not fault.get("full"):
                self.send_header("Content-Range", f"bytes {start}-{end}/{size}")
            if fault.get("no_length"):
                self.send_header("Connection", "close")
                self.close_connection = True
            else:
                self.send_header("Content-Length", str(count))
            self.end_headers()
            if not send_body:
                return
            limit = count
            if "cut" in fault:
                limit = min(count, int(fault["cut"]))
            if "stall" in fault:
                limit = min(count, int(fault["stall"]))
            self.wfile.flush()
            if limit > 0:
                self.connection.sendfile(f, start, limit)
            if "cut" in fault:
                self.close_connection = True
            elif "stall" in fault:
                self.hold()
                self.close_connection = True

    # Keeps the connection open without sending until the client goes away.
    def hold(self):
        deadline = time.monotonic() + STALL_LIMIT
        while time.monotonic() < deadline:
            readable, _, _ = select.select([self.connection], [], [], 0.5)
            if readable:
                try:
                    if not self.connection.recv(4096):
                        return
                except OSError:
                    return

    def range_asked(self, size):
        value = self.headers.get("Range", "")
        if not value.startswith("bytes=") or size == 0:
            return None
        first, _, last = value[len("bytes="):].partition("-")
        try:
            start = int(first)
            end = int(last) if last else size - 1
        except ValueError:
            return None
        if start >= size or end < start:
            return None
        return start, min(end, size - 1)

    def page(self, status, send_body):
        body = f"<html><body><h1>{status}</h1></body></html>".encode()
        self.send_response(status)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if send_body:
            self.wfile.write(body)


def main():
    host, port, root = sys.argv[1], int(sys.argv[2]), os.path.realpath(sys.argv[3])
    os.makedirs(root, exist_ok=True)
    server = ThreadingHTTPServer((host, port), Handler)
    server.daemon_threads = True
    server.root = root
    print("ready", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
