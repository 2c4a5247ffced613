"""Loopback SMTP server for the tests: every message is written to a file.

Usage: smtp_server.py HOST PORT FOLDER [--user U --password P [--auth-optional]]
                      [--tls-cert C --tls-key K | --starttls-refused] [--command-log FILE]

Each message becomes FOLDER/<time>-<n>.eml, headed by X-Envelope-From and
X-Envelope-To; it appears under its final name only once complete. With a user
the server offers AUTH and takes mail only after that login (with
--auth-optional it offers AUTH, also without encryption, and takes mail without
a login too); with a certificate it offers STARTTLS and takes mail only after
it. With --starttls-refused it offers STARTTLS, answers it with "454" and
takes mail in clear. --command-log appends the verb of every command line the server receives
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
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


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


class RefusesStartTls(SMTP):
    """Offers STARTTLS (a TLS context makes EHLO list it) and never starts it."""

    async def smtp_STARTTLS(self, arg):
        await self.push("454 4.7.0 TLS not available due to temporary reason")


class RefusingController(Controller):
    def factory(self):
        return RefusesStartTls(self.handler, **self.SMTP_kwargs)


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
    parser.add_argument("--starttls-refused", action="store_true")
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

    server = Controller
    if args.starttls_refused:
        options.update(tls_context=ssl.create_default_context(ssl.Purpose.CLIENT_AUTH), require_starttls=False)
        server = RefusingController
    controller = server(SaveToFolder(args.folder), hostname=args.host, port=args.port, **options)
    controller.start()
    print("ready", flush=True)
    try:
        asyncio.get_event_loop().run_forever()
    finally:
        controller.stop()


if __name__ == "__main__":
    main()
