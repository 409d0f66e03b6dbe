#!/usr/bin/env python3
"""An independent check of Internet mail for the tests, on Python's standard
library alone, so that what the programs write is read by a parser that
shares no code with them.

mailcheck.py parse FILE
    Reads FILE as an RFC 5322 message (email.policy.default) and prints one
    name=value line for each of: from_name, from_addr, to_addrs (addresses
    only, comma-separated), subject (decoded), date (the header as given,
    unfolded), date_utc (ISO 8601, in UTC; empty when unreadable),
    message_id, mime_version, content_type, charset, transfer_encoding,
    user_agent, body (the decoded text of the first text/plain part),
    defects (comma-separated: the class name of each defect of the message
    and its parts, and Header-Name:ClassName for each defect of a header),
    header_count, then one header=Name line for every header in order.
    A missing header gives an empty value. In values a backslash, a line
    feed and a carriage return are written \\\\, \\n and \\r; bytes that are
    not UTF-8 pass through as they are.

mailcheck.py smtp-send PORT FROM TO FILE
    Sends FILE over SMTP to 127.0.0.1:PORT, only ever the loopback address,
    with envelope sender FROM and recipient TO. Exit status 0 when the server
    accepted it, 75 when it refused it for now (4xx), 1 otherwise; each of the
    server's answers is written to standard error.
"""

import datetime
import email
import email.policy
import re
import smtplib
import sys

EX_TEMPFAIL = 75


def escape(value):
    return value.replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r")


def header(message, name):
    value = message.get(name)
    return "" if value is None else str(value).strip()


def raw_header(message, name):
    """The first such header as the message gives it, only unfolded."""
    for key, value in message.raw_items():
        if key.lower() == name.lower():
            return value.replace("\r\n", "").replace("\n", "").strip()
    return ""


def addresses(message, name):
    value = message.get(name)
    return [] if value is None else list(getattr(value, "addresses", ()))


def date_utc(message):
    value = message.get("Date")
    moment = getattr(value, "datetime", None) if value is not None else None
    if moment is None:
        return ""
    if moment.tzinfo is None:  # "-0000": UTC, with the local zone unknown
        moment = moment.replace(tzinfo=datetime.timezone.utc)
    return moment.astimezone(datetime.timezone.utc).isoformat()


def defects(message):
    found = []
    for part in message.walk():
        found.extend(type(d).__name__ for d in part.defects)
        for name, value in part.items():
            found.extend(name + ":" + type(d).__name__ for d in getattr(value, "defects", ()))
    return found


def body(message):
    part = message.get_body(preferencelist=("plain",))
    if part is None:
        return ""
    try:
        return part.get_content()
    except (LookupError, ValueError) as error:  # an unknown charset, say
        return "<undecodable: %s>" % error


def parse(path):
    with open(path, "rb") as f:
        message = email.message_from_binary_file(f, policy=email.policy.default)
    sender = addresses(message, "From")
    fields = [
        ("from_name", sender[0].display_name if sender else ""),
        ("from_addr", sender[0].addr_spec if sender else ""),
        ("to_addrs", ",".join(a.addr_spec for a in addresses(message, "To"))),
        ("subject", header(message, "Subject")),
        ("date", raw_header(message, "Date")),
        ("date_utc", date_utc(message)),
        ("message_id", header(message, "Message-ID")),
        ("mime_version", header(message, "MIME-Version")),
        ("content_type", message.get_content_type()),
        ("charset", message.get_content_charset() or ""),
        ("transfer_encoding", header(message, "Content-Transfer-Encoding")),
        ("user_agent", header(message, "User-Agent")),
        ("body", body(message)),
        ("defects", ",".join(defects(message))),
        ("header_count", str(len(message.keys()))),
    ]
    fields.extend(("header", name) for name in message.keys())
    out = sys.stdout.buffer
    for name, value in fields:
        # surrogateescape gives back the bytes the parser could not decode.
        out.write((name + "=" + escape(value) + "\n").encode("utf-8", "surrogateescape"))
    out.flush()
    return 0


def status_of(code):
    if 200 <= code < 400:
        return 0
    return EX_TEMPFAIL if 400 <= code < 500 else 1


def smtp_send(port, sender, recipient, path):
    with open(path, "rb") as f:
        # SMTP carries CR LF line ends; a test's file may have bare LFs.
        data = re.sub(rb"\r?\n", b"\r\n", f.read())

    def answered(code, answer):
        print(code, answer.decode("utf-8", "replace"), file=sys.stderr)
        return status_of(code)

    try:
        with smtplib.SMTP("127.0.0.1", int(port), timeout=30) as server:
            code, answer = server.ehlo()
            if not 200 <= code < 300:
                code, answer = server.helo()
            steps = (lambda: (code, answer),
                     lambda: server.mail(sender),
                     lambda: server.rcpt(recipient),
                     lambda: server.data(data))
            for step in steps:
                status = answered(*step())
                if status != 0:
                    return status
    except smtplib.SMTPResponseException as error:  # a refused greeting or DATA, among others
        return answered(error.smtp_code, error.smtp_error)
    except (OSError, ValueError, smtplib.SMTPException) as error:
        print("no answer from 127.0.0.1:%s: %s" % (port, error), file=sys.stderr)
        return 1
    return 0


def main(argv):
    if len(argv) == 3 and argv[1] == "parse":
        return parse(argv[2])
    if len(argv) == 6 and argv[1] == "smtp-send":
        return smtp_send(*argv[2:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
