"""Small FTP server on 127.0.0.1 for the FTP client tests (pyftpdlib).

Prints "PORT <n>" (and "KEY <sha256 of the public key, base64>" in TLS mode) on stdout once it
listens. Every command is appended to the log file, the password never. While the stall file
exists the server swallows commands without answering, so clients run into their time-out.
"""

import argparse
import base64
import hashlib
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def make_certificate(folder):
    """A fresh self-signed certificate; returns (cert path, key path, pin of its public key)."""
    import datetime

    from cryptography import x509
    from cryptography.hazmat.primitives import hashes, serialization
    from cryptography.hazmat.primitives.asymmetric import ec
    from cryptography.x509.oid import NameOID

    key = ec.generate_private_key(ec.SECP256R1())
    name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "127.0.0.1")])
    now = datetime.datetime.utcnow()
    cert = (x509.CertificateBuilder().subject_name(name).issuer_name(name).public_key(key.public_key())
            .serial_number(x509.random_serial_number()).not_valid_before(now - datetime.timedelta(minutes=1))
            .not_valid_after(now + datetime.timedelta(days=7)).sign(key, hashes.SHA256()))
    os.makedirs(folder, exist_ok=True)
    cert_path = os.path.join(folder, "cert.pem")
    key_path = os.path.join(folder, "key.pem")
    with open(cert_path, "wb") as f:
        f.write(cert.public_bytes(serialization.Encoding.PEM))
    with open(key_path, "wb") as f:
        f.write(key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.TraditionalOpenSSL,
                                  serialization.NoEncryption()))
    der = key.public_key().public_bytes(serialization.Encoding.DER,
                                        serialization.PublicFormat.SubjectPublicKeyInfo)
    return cert_path, key_path, base64.b64encode(hashlib.sha256(der).digest()).decode()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--root", required=True)
    p.add_argument("--user", default="root")
    p.add_argument("--password", default="dreambox")
    p.add_argument("--log", required=True)
    p.add_argument("--stall-file", required=True)
    p.add_argument("--tls", action="store_true")
    p.add_argument("--cert-dir", help="where the TLS certificate is written")
    p.add_argument("--throttle", type=int, default=0, help="bytes per second on data connections")
    p.add_argument("--idle-timeout", type=int, default=300, help="seconds before an idle client is dropped")
    a = p.parse_args()

    logging.getLogger("pyftpdlib").setLevel(logging.CRITICAL)
    logging.getLogger("pyftpdlib").addHandler(logging.NullHandler())
    logging.getLogger("pyftpdlib").propagate = False
    authorizer = DummyAuthorizer()
    authorizer.add_user(a.user, a.password, a.root, perm="elradfmwMT")

    base = FTPHandler
    key_hash = None
    if a.tls:
        from pyftpdlib.handlers import TLS_FTPHandler

        base = TLS_FTPHandler
    # One write() for each whole line, on an append-only file: a test reading the log while the
    # server runs never meets half a line, and a test may empty the file meanwhile.
    log = os.open(a.log, os.O_WRONLY | os.O_APPEND | os.O_CREAT, 0o600)

    class Handler(base):
        def pre_process_command(self, line, cmd, arg):
            entry = cmd if cmd == "PASS" or not arg else "%s %s" % (cmd, arg)
            os.write(log, (entry + "\n").encode("utf-8", errors="surrogateescape"))
            if os.path.exists(a.stall_file):
                return  # swallowed: no answer at all
            return super().pre_process_command(line, cmd, arg)

    Handler.authorizer = authorizer
    Handler.banner = "(vsFTPd 3.0.3)"
    Handler.permit_foreign_addresses = False
    Handler.use_sendfile = False
    Handler.timeout = a.idle_timeout
    Handler.auth_failed_timeout = 0.1
    if a.tls:
        from pyftpdlib.handlers import TLS_DTPHandler

        # libcurl starts the data connection's TLS handshake before the transfer command, as
        # vsftpd allows; pyftpdlib would take that early data for a closed connection.
        class EarlyTlsDtp(TLS_DTPHandler):
            def readable(self):
                if self._ssl_accepting:
                    return True
                if self._ssl_established and not self._initialized:
                    return False
                return super().readable()

        Handler.dtp_handler = EarlyTlsDtp
    if a.throttle > 0:
        bases = (Handler.dtp_handler, ThrottledDTPHandler) if a.tls else (ThrottledDTPHandler,)
        dtp = type("ThrottledDtp", bases, {})
        dtp.read_limit = a.throttle
        dtp.write_limit = a.throttle
        Handler.dtp_handler = dtp
    if a.tls:
        cert, key, key_hash = make_certificate(a.cert_dir)
        Handler.certfile = cert
        Handler.keyfile = key
        Handler.tls_control_required = True
        Handler.tls_data_required = True

    # The test that started us keeps our stdin open; when it ends, however it ends, so do we.
    def watch_parent():
        try:
            while sys.stdin.buffer.read(4096):
                pass
        finally:
            os._exit(0)

    threading.Thread(target=watch_parent, daemon=True).start()

    server = FTPServer(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.address[1], flush=True)
    if key_hash:
        print("KEY %s" % key_hash, flush=True)
    try:
        server.serve_forever(timeout=0.1)
    except KeyboardInterrupt:
        pass
    sys.exit(0)


if __name__ == "__main__":
    main()
