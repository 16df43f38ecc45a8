#!/usr/bin/env python3
"""A hostile WebDAV server for the platform client's tests (standard library only).

It serves the collection /dav/ on 127.0.0.1 as an attacker would, in one of
these modes:

tricky-listing   listings naming "./", "..", the collection itself, hrefs
                 outside it, on another host, deeper than asked, and names
                 with a slash or control characters.
endless-depth    every folder holds one more folder, without end.
wide             the project holds --count files.
put-nothing      answers 201 to PUT and stores nothing.
put-truncated    keeps only the first half of every PUT body.
put-other-etag   stores PUTs but lists them with another ETag than it gave.
move-fails       stores PUTs, answers 500 to every MOVE.
trickle          replies to PROPFIND and GET a byte at a time, --pause apart.
slow-download    replies to GET a byte at a time, --pause apart; lists at once.
slow-listing     replies to PROPFIND with Depth 1 a byte at a time, --pause
                 apart; the rest at once (the login's look is Depth 0).
endless-listing  a PROPFIND reply that never ends.
endless-download a GET reply that never ends.
login-page       a browser login whose "login" address is --login-url ({base}
                 and {port} stand for its own address and port).
big-token        a browser login whose poll answer is --count bytes long.
honest           no fault: keeps what it is sent (for two clients at once).
put-short        stores 5 bytes of every PUT body but lists the size and
                 ETag of the whole body.
delete-keeps     answers 404 to every DELETE of a file and keeps the file.
cut-after-read   cuts every stored file but its own plan.xsp to 5 bytes right
                 after a GET has sent it whole.
unreadable       beside the project "Project", a project "Locked" whose
                 listing answers 403, and in "Project" a folder whose name is
                 --count bytes long.
big-file         the project's "plan.xsp" is listed --count bytes long; a GET
                 sends that many bytes.

Apart from those faults it keeps files in memory and honours the conditions
of PUT, MOVE and DELETE as RFC 7232 says: If-Match (a list of ETags or "*")
and If-None-Match ("*" or ETags) fail with 412, checked and acted on in one
step. --require-conditions answers 428 to a PUT, MOVE or DELETE of a file
that carries none. --delay waits that long before answering any request.

Every request is logged; GET /__requests returns the log as JSON ("METHOD
path" lines), GET /__conditions the conditions of every PUT, MOVE and DELETE
("METHOD path If-Match If-None-Match", the path percent-encoded, "-" for a
header not sent, the quotes of ETags as '). Listens
on 127.0.0.1 only, bounds every reply (--max-bytes, --max-seconds) and ends
itself after --lifetime seconds. Prints "PORT <n>" once it listens.
"""

import argparse
import email.utils
import hashlib
import json
import os
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import quote, unquote

BASE = "/dav/"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode")
    parser.add_argument("--count", type=int, default=100)
    parser.add_argument("--pause", type=float, default=0.5)
    parser.add_argument("--login-url", default="")
    parser.add_argument("--max-bytes", type=int, default=64 << 20)
    parser.add_argument("--max-seconds", type=float, default=20)
    parser.add_argument("--lifetime", type=float, default=120)
    parser.add_argument("--delay", type=float, default=0)
    parser.add_argument("--require-conditions", action="store_true")
    args = parser.parse_args()

    # The server ends itself whatever the test does.
    threading.Timer(args.lifetime, lambda: os._exit(0)).start()

    lock = threading.Lock()
    log = []
    conditions = []
    files = {"/dav/Project/plan.xsp": b"the old project"}
    listed_as = {}  # path -> the body a PUT was sent, listed in place of what is kept (put-short)
    folders = {"/dav/", "/dav/Project/"}
    stamp = email.utils.formatdate(1796915000, usegmt=True)

    def etag(body):
        return '"' + hashlib.sha1(body).hexdigest()[:16] + '"'

    def listed_etag(path):
        body = listed_as.get(path, files[path])
        return etag(body) if args.mode != "put-other-etag" else '"another"'

    def listed_size(path):
        return len(listed_as.get(path, files[path]))

    def condition_failure(headers, path):
        """412 when If-Match or If-None-Match fails for path, else None. The
        caller holds the lock, so the check and the change are one step."""
        current = listed_etag(path) if path in files else None
        match = headers.get("If-Match")
        if match is not None:
            tags = [t.strip() for t in match.split(",")]
            if current is None or ("*" not in tags and current not in tags):
                return 412
        none_match = headers.get("If-None-Match")
        if none_match is not None:
            tags = [t.strip() for t in none_match.split(",")]
            exists = path in files or path in folders
            if ("*" in tags and exists) or (current is not None and current in tags):
                return 412
        return None
    def response(href, folder, size=None, tag=None):
        kind = "<D:collection/>" if folder else ""
        extra = ""
        if size is not None:
            extra += f"<D:getcontentlength>{size}</D:getcontentlength>"
        if tag is not None:
            extra += f"<D:getetag>{tag}</D:getetag>"
        return (f"<D:response><D:href>{href}</D:href><D:propstat><D:prop>"
                f"<D:resourcetype>{kind}</D:resourcetype><D:getlastmodified>{stamp}</D:getlastmodified>"
                f"{extra}</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>")

    def multistatus(parts):
        return ('<?xml version="1.0"?><D:multistatus xmlns:D="DAV:">' + "".join(parts) +
                "</D:multistatus>").encode()

    def stored_listing(path, depth):
        """The in-memory tree: the object and (depth 1) its children."""
        if path in files:
            return [response(quote(path), False, listed_size(path), listed_etag(path))]
        if path not in folders:
            return None
        parts = [response(quote(path), True)]
        if depth != "0":
            for name in sorted(folders):
                if name != path and name.startswith(path) and "/" not in name[len(path):-1]:
                    parts.append(response(quote(name), True))
            for name in sorted(files):
                if name.startswith(path) and "/" not in name[len(path):]:
                    parts.append(response(quote(name), False, listed_size(name), listed_etag(name)))
        return parts

    def plan():
        path = "/dav/Project/plan.xsp"
        return response(path, False, listed_size(path), listed_etag(path)) if path in files else ""

    def tricky_listing(path, depth):
        if path == "/dav/":
            parts = [response("/dav/", True), response("/dav/Project/", True), response("/dav/./", True),
                     response("/dav/../", True), response("/", True), response("/other/Stolen/", True),
                     response("http://elsewhere.example/dav/Remote/", True),
                     response("/dav/Project/inner/", True), response("/dav/a%2Fb/", True),
                     response("/dav/bell%07/", True)]
        elif path == "/dav/Project/":
            parts = [response("/dav/Project/", True), response("/dav/Project/./", True),
                     response("/dav/Project/../", True), response("/dav/Project/%2E%2E/", True),
                     plan()]
        elif path == "/dav/Project/plan.xsp":
            parts = [plan()]
        else:
            return None
        return parts if depth != "0" else parts[:1]

    def endless_depth(path, depth):
        if not path.startswith("/dav/"):
            return None
        parts = [response(quote(path), True)]
        if depth != "0":
            child = "/dav/Project/" if path == "/dav/" else path + "d/"
            parts.append(response(quote(child), True))
        return parts

    def wide(path, depth):
        if path == "/dav/":
            return [response("/dav/", True), response("/dav/Project/", True)][: 1 if depth == "0" else 2]
        if path == "/dav/Project/":
            parts = [response("/dav/Project/", True)]
            if depth != "0":
                parts += [response(f"/dav/Project/f{i}.txt", False, 1, f'"{i}"') for i in range(args.count)]
            return parts
        return None

    def unreadable(path, depth):
        if path == "/dav/":
            parts = [response("/dav/", True), response("/dav/Locked/", True), response("/dav/Project/", True)]
            return parts if depth != "0" else parts[:1]
        if path == "/dav/Locked/":
            return 403
        if path == "/dav/Project/":
            parts = [response("/dav/Project/", True), response("/dav/Project/" + "n" * args.count + "/", True),
                     response("/dav/Project/plan.xsp", False, len(files["/dav/Project/plan.xsp"]),
                              listed_etag("/dav/Project/plan.xsp"))]
            return parts if depth != "0" else parts[:1]
        return stored_listing(path, depth)

    def big_file(path, depth):
        if path == "/dav/Project/plan.xsp" or (path == "/dav/Project/" and depth != "0"):
            parts = [response(quote(path), True)] if path.endswith("/") else []
            return parts + [response("/dav/Project/plan.xsp", False, args.count, '"big"')]
        return stored_listing(path, depth)

    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"
        timeout = args.max_seconds

        def log_message(self, *_):
            pass

        def note(self):
            if args.delay > 0:
                time.sleep(args.delay)
            with lock:
                log.append(f"{self.command} {self.path}")
                if self.command in ("PUT", "MOVE", "DELETE"):
                    # Quotes of ETags logged as ' so that the JSON holds no escapes.
                    line = (f"{self.command} {self.path} {self.headers.get('If-Match', '-')} "
                            f"{self.headers.get('If-None-Match', '-')}")
                    conditions.append(line.replace('"', "'"))

        def unconditional(self, path):
            """428 when conditions are required and this change of a file has none."""
            if not args.require_conditions or (path not in files and self.command != "PUT"):
                return False
            if self.headers.get("If-Match") is None and self.headers.get("If-None-Match") is None:
                self.reply(428)
                return True
            return False

        def body(self):
            length = min(int(self.headers.get("Content-Length") or 0), args.max_bytes)
            return self.rfile.read(length)

        def whole(self, body):
            """Whether the body arrived whole: a cut upload is not kept, as
            real servers do."""
            return len(body) == min(int(self.headers.get("Content-Length") or 0), args.max_bytes)

        def reply(self, status, body=b"", headers=()):
            self.send_response(status)
            self.send_header("Content-Length", str(len(body)))
            for name, value in headers:
                self.send_header(name, value)
            self.end_headers()
            self.wfile.write(body[: args.max_bytes])

        def endless(self, status, head, unit):
            """A reply of unknown length that goes on until a bound ends it."""
            self.send_response(status)
            self.send_header("Connection", "close")
            self.end_headers()
            self.close_connection = True
            sent, start = 0, time.monotonic()
            try:
                self.wfile.write(head)
                while sent < args.max_bytes and time.monotonic() - start < args.max_seconds:
                    self.wfile.write(unit)
                    sent += len(unit)
            except OSError:
                pass  # the client gave up, as it should

        def trickle(self, status, body):
            self.send_response(status)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            start = time.monotonic()
            try:
                for i in range(len(body)):
                    if time.monotonic() - start > args.max_seconds:
                        break
                    self.wfile.write(body[i:i + 1])
                    self.wfile.flush()
                    time.sleep(args.pause)
            except OSError:
                pass
            self.close_connection = True

        def do_PROPFIND(self):
            self.note()
            self.body()
            path = unquote(self.path)
            depth = self.headers.get("Depth", "1")
            if args.mode == "endless-listing":
                return self.endless(207, b'<?xml version="1.0"?><D:multistatus xmlns:D="DAV:">',
                                    response("/dav/Project/", True).encode() * 64)
            listing = {"tricky-listing": tricky_listing, "endless-depth": endless_depth, "wide": wide,
                       "unreadable": unreadable, "big-file": big_file}.get(args.mode)
            with lock:
                parts = listing(path, depth) if listing else stored_listing(path, depth)
            if parts is None:
                return self.reply(404)
            if isinstance(parts, int):
                return self.reply(parts)
            body = multistatus(parts)
            if args.mode == "trickle" or (args.mode == "slow-listing" and depth != "0"):
                return self.trickle(207, body)
            self.reply(207, body, [("Content-Type", "application/xml; charset=utf-8")])

        def do_GET(self):
            if self.path == "/__requests":
                with lock:
                    return self.reply(200, json.dumps(log).encode())
            if self.path == "/__conditions":
                with lock:
                    return self.reply(200, json.dumps(conditions).encode())
            self.note()
            if args.mode == "endless-download":
                return self.endless(200, b"", b"x" * 65536)
            if args.mode == "big-file" and unquote(self.path) == "/dav/Project/plan.xsp":
                return self.endless(200, b"", b"x" * 65536)
            with lock:
                path = unquote(self.path)
                body = files.get(path)
                tag = listed_etag(path) if body is not None else None
            if body is None:
                return self.reply(404)
            if args.mode in ("trickle", "slow-download"):
                return self.trickle(200, body)
            self.reply(200, body, [("ETag", tag)])
            if args.mode == "cut-after-read" and path != "/dav/Project/plan.xsp":
                with lock:
                    if files.get(path) == body:
                        files[path] = body[:5]

        def do_PUT(self):
            self.note()
            body = self.body()
            path = unquote(self.path)
            if not self.whole(body):
                self.close_connection = True
                return
            with lock:
                if self.unconditional(path):
                    return
                if path in folders:
                    return self.reply(405)
                failed = condition_failure(self.headers, path)
                if failed:
                    return self.reply(failed)
                if args.mode == "put-truncated":
                    files[path] = body[: len(body) // 2]
                elif args.mode == "put-short":
                    files[path] = body[:5]
                    listed_as[path] = body
                elif args.mode != "put-nothing":
                    files[path] = body
                    listed_as.pop(path, None)
            self.reply(201, headers=[("ETag", etag(body))])

        def do_MKCOL(self):
            self.note()
            self.body()
            path = unquote(self.path)
            with lock:
                if path in folders or path in files:
                    return self.reply(405)
                folders.add(path)
            self.reply(201)

        def do_MOVE(self):
            self.note()
            if args.mode == "move-fails":
                return self.reply(500)
            source = unquote(self.path)
            target = unquote(self.headers.get("Destination", "").split("://", 1)[-1].partition("/")[2])
            target = "/" + target
            with lock:
                if self.unconditional(source):
                    return
                if source not in files:
                    return self.reply(404)
                failed = condition_failure(self.headers, source)
                if failed:
                    return self.reply(failed)
                overwrite = self.headers.get("Overwrite", "T").upper() != "F"
                if target in files and not overwrite:
                    return self.reply(412)
                files[target] = files.pop(source)
                if source in listed_as:
                    listed_as[target] = listed_as.pop(source)
            self.reply(201)

        def do_DELETE(self):
            self.note()
            path = unquote(self.path)
            with lock:
                if self.unconditional(path):
                    return
                if path in files:
                    failed = condition_failure(self.headers, path)
                    if failed:
                        return self.reply(failed)
                    if args.mode == "delete-keeps":
                        return self.reply(404)
                    del files[path]
                    listed_as.pop(path, None)
                elif path in folders:
                    folders.discard(path)
                    for name in [n for n in files if n.startswith(path)]:
                        del files[name]
                else:
                    return self.reply(404)
            self.reply(204)

        def do_POST(self):
            self.note()
            self.body()
            base = f"http://127.0.0.1:{self.server.server_address[1]}"
            if self.path == "/index.php/login/v2":
                if args.mode == "big-token":
                    filler = "x" * max(args.count - 100, 0)
                    return self.reply(200, json.dumps({
                        "poll": {"token": filler, "endpoint": base + "/index.php/login/v2/poll"},
                        "login": base + "/login"}).encode())
                return self.reply(200, json.dumps({
                    "poll": {"token": "t", "endpoint": base + "/index.php/login/v2/poll"},
                    "login": args.login_url.replace("{base}", base).replace(
                        "{port}", str(self.server.server_address[1]))}).encode())
            self.reply(404)

    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(f"PORT {server.server_address[1]}", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
