"""Self-signed certificate for HTTPS and FTP over TLS, made at start with the openssl command."""

import os
import ssl
import subprocess


def make_certificate(folder, address="127.0.0.1"):
    """(certificate path, key path); None when openssl is missing or fails."""
    os.makedirs(folder, exist_ok=True)
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    args = ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
            "-nodes", "-keyout", key, "-out", cert, "-days", "7", "-subj", "/CN=" + address,
            "-addext", "subjectAltName=IP:%s,DNS:localhost" % address]
    try:
        done = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
    except (OSError, subprocess.TimeoutExpired):
        return None
    if done.returncode != 0 or not os.path.isfile(cert):
        return None
    return cert, key


def server_context(cert, key):
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(cert, key)
    return ctx
