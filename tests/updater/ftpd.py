#!/usr/bin/python3
"""The update server of the updater's tests: pyftpdlib, anonymous and read-only, on loopback.

    ftpd.py ROOT PORT [--rate BYTES_PER_SECOND] [--cut NAME=BYTES]

Passive transfers are refused. --rate slows every download down; --cut sends only the first
BYTES of the file NAME while its size and time stay the real ones, and still ends the transfer
with "226 Transfer complete".
Prints "ready" once it listens; logs the sessions and transfers on standard error.
"""
import argparse
import io
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

parser = argparse.ArgumentParser()
parser.add_argument("root")
parser.add_argument("port", type=int)
parser.add_argument("--rate", type=int, default=0)
parser.add_argument("--cut", default="")
args = parser.parse_args()

cut_name, _, cut_bytes = args.cut.partition("=")


class CuttingFS(AbstractedFS):
    def open(self, filename, mode):
        f = super().open(filename, mode)
        if not cut_name or os.path.basename(filename) != cut_name:
            return f
        short = io.BytesIO(f.read(int(cut_bytes)))
        short.name = f.name
        f.close()
        return short


class ActiveOnlyHandler(FTPHandler):
    """Refuses passive transfers: the updater must open its data connections actively."""

    def ftp_PASV(self, line):
        self.respond("502 Passive transfers are refused here.")

    def ftp_EPSV(self, line):
        self.respond("502 Passive transfers are refused here.")


authorizer = DummyAuthorizer()
authorizer.add_anonymous(args.root)  # read-only: list and retrieve only
handler = ActiveOnlyHandler
handler.authorizer = authorizer
handler.abstracted_fs = CuttingFS
if args.rate:
    ThrottledDTPHandler.write_limit = args.rate
    handler.dtp_handler = ThrottledDTPHandler

logging.basicConfig(stream=sys.stderr, level=logging.INFO, format="%(message)s")
server = FTPServer(("127.0.0.1", args.port), handler)
sys.stdout.write("ready\n")
sys.stdout.flush()
server.serve_forever()
