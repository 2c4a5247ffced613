"""Reads the messages a test SMTP server stored, with Python's own e-mail parser.

Usage: read_messages.py FOLDER TOKEN
Prints a JSON list: one object for every .eml file in FOLDER whose decoded
subject contains TOKEN, with the envelope, the decoded headers, the text body
and the attachments (bytes in base64), whether every line ends in CRLF, and the
defects the parser found.
"""
import base64
import email
import email.policy
import json
import pathlib
import re
import sys
from email.header import decode_header, make_header
from email.utils import parseaddr


def display_name(raw_header):
    # The compat32 decoder: the default policy keeps the blank between two encoded
    # words of a display name, which RFC 2047 says a reader drops.
    name, _ = parseaddr(str(raw_header))
    return str(make_header(decode_header(name)))


def whole_characters(raw):
    """True when every encoded word of the headers holds whole UTF-8 characters,
    as RFC 2047 asks (lenient readers join split ones, others show garbage)."""
    for section in re.split(rb"\r\n\r\n", raw):
        for word in re.findall(rb"=\?UTF-8\?B\?([A-Za-z0-9+/=]*)\?=", section, re.IGNORECASE):
            try:
                base64.b64decode(word).decode("utf-8")
            except ValueError:
                return False
    return True


def summary(path, raw):
    message = email.message_from_bytes(raw, policy=email.policy.default)
    sender = message["From"].addresses[0]
    raw_from = email.message_from_bytes(raw)["From"]
    parts = list(message.iter_parts()) if message.is_multipart() else []
    defects = [type(d).__name__ for d in message.defects]
    for part in parts:
        defects += [type(d).__name__ for d in part.defects]
    body = parts[0] if parts else message
    return {
        "file": str(path),
        "envelope_from": message["X-Envelope-From"],
        "envelope_to": str(message["X-Envelope-To"]).split(","),
        "subject": str(message["Subject"]),
        "from_name": display_name(raw_from),
        "from_address": sender.addr_spec,
        "to": [a.addr_spec for a in message["To"].addresses],
        "date_valid": message["Date"] is not None and message["Date"].datetime is not None,
        "message_id": str(message["Message-ID"] or ""),
        "content_type": message.get_content_type(),
        "body_type": body.get_content_type(),
        "body_charset": body.get_content_charset() or "",
        "body": base64.b64encode(body.get_payload(decode=True) or b"").decode(),
        "attachments": [
            {
                "name": part.get_filename(),
                "type_name": part.get_param("name", "", header="content-type"),
                "data": base64.b64encode(part.get_payload(decode=True) or b"").decode(),
            }
            for part in parts[1:]
        ],
        "whole_characters": whole_characters(raw),
        "crlf_only": re.search(rb"(?<!\r)\n|\r(?!\n)", raw) is None,
        "defects": defects,
    }


def main():
    folder, token = pathlib.Path(sys.argv[1]), sys.argv[2]
    found = []
    for path in sorted(folder.glob("*.eml")):
        raw = path.read_bytes()
        subject = email.message_from_bytes(raw, policy=email.policy.default)["Subject"]
        if subject is not None and token in str(subject):
            found.append(summary(path, raw))
    json.dump(found, sys.stdout)


if __name__ == "__main__":
    main()
