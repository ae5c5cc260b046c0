#!/usr/bin/env python3
"""A Unix socket server that takes every connection and never says what a server should: the
stand-in for a session bus, an X server or a Wayland compositor that has hung or is hostile.

Usage: unanswering_server.py PATH silent|garbage|closing
  silent   holds each connection open and never writes (it reads and drops what comes)
  garbage  answers whatever comes with bytes no protocol expects, and holds on
  closing  closes each connection as soon as it is taken
It runs until it is killed; the socket file is there once it listens.
"""
import os
import selectors
import socket
import sys

path, mode = sys.argv[1], sys.argv[2]
if os.path.exists(path):
    os.unlink(path)
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(path + ".new")
server.listen(64)
# Renamed into place only once it listens, so a waiting test never meets a refused connect.
os.rename(path + ".new", path)
chosen = selectors.DefaultSelector()
chosen.register(server, selectors.EVENT_READ)
held = []
while True:
    for key, _ in chosen.select():
        if key.fileobj is server:
            client, _ = server.accept()
            if mode == "closing":
                client.close()
                continue
            held.append(client)
            chosen.register(client, selectors.EVENT_READ)
            if mode == "garbage":
                client.send(b"\xff\x00garbage\r\n" * 8)
            continue
        try:
            data = key.fileobj.recv(65536)
        except OSError:
            data = b""
        if not data:
            chosen.unregister(key.fileobj)
            continue
        if mode == "garbage":
            key.fileobj.send(b"\x7fREJECTED nonsense\r\n\x00\x01\x02")
