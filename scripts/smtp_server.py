"""Loopback SMTP server for the tests: every message is written to a file.

Usage: smtp_server.py HOST PORT FOLDER [--user U --password P [--auth-optional]]
                      [--tls-cert C --tls-key K] [--command-log FILE]

Each message becomes FOLDER/<time>-<n>.eml, headed by X-Envelope-From and
X-Envelope-To; it appears under its final name only once complete. With a user
the server offers AUTH and takes mail only after that login (with
--auth-optional it offers AUTH, also without encryption, and takes mail without
a login too); with a certificate it offers STARTTLS and takes mail only after
it. --command-log appends the verb of every command line the server receives
(EHLO, STARTTLS, AUTH, ...), never what follows it. "ready" is printed once the
server listens.
"""
import argparse
import asyncio
import logging
import os
import pathlib
import ssl
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class SaveToFolder:
    def __init__(self, folder):
        self.folder = pathlib.Path(folder)
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        name = self.folder / f"{time.time_ns()}-{os.getpid()}-{self.count}.eml"
        header = f"X-Envelope-From: {envelope.mail_from}\r\nX-Envelope-To: {','.join(envelope.rcpt_tos)}\r\n"
        partial = name.with_suffix(".part")
        partial.write_bytes(header.encode() + envelope.original_content)
        partial.rename(name)
        return "250 Message accepted"


class OneLogin:
    def __init__(self, user, password):
        self.user = user.encode()
        self.password = password.encode()

    def __call__(self, server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login == self.user and auth_data.password == self.password)
        return AuthResult(success=ok, handled=False)


class CommandVerbs(logging.Handler):
    """Writes the verb of each command line aiosmtpd logs on receiving it. The
    lines of an AUTH exchange after the command are logged apart and never
    reach this handler; the AUTH line's own arguments are cut off."""

    def __init__(self, path):
        super().__init__(logging.INFO)
        self.path = pathlib.Path(path)

    def emit(self, record):
        if record.msg != "%r >> %r" or len(record.args) != 2:
            return
        line = record.args[1]
        verb = line.split(b" ", 1)[0].upper() if isinstance(line, bytes) else b"?"
        with self.path.open("ab") as log:
            log.write(verb + b"\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("host")
    parser.add_argument("port", type=int)
    parser.add_argument("folder")
    parser.add_argument("--user")
    parser.add_argument("--password", default="")
    parser.add_argument("--tls-cert")
    parser.add_argument("--tls-key")
    parser.add_argument("--auth-optional", action="store_true")
    parser.add_argument("--command-log")
    args = parser.parse_args()

    if args.command_log:
        received = logging.getLogger("mail.log")
        received.setLevel(logging.INFO)
        received.addHandler(CommandVerbs(args.command_log))

    options = {"auth_require_tls": False}
    if args.user:
        options.update(authenticator=OneLogin(args.user, args.password), auth_required=not args.auth_optional)
    if args.tls_cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.tls_cert, args.tls_key)
        options.update(tls_context=context, require_starttls=True)

    controller = Controller(SaveToFolder(args.folder), hostname=args.host, port=args.port, **options)
    controller.start()
    print("ready", flush=True)
    try:
        asyncio.get_event_loop().run_forever()
    finally:
        controller.stop()


if __name__ == "__main__":
    main()
