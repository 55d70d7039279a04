"""A proxy X display in front of a real one that hides an extension from its clients: each
QueryExtension for it is renamed on the way, so the server itself answers "absent" and the
requests keep their numbers. Other traffic passes unchanged."""

import os
import socket
import struct
import threading

QUERY_EXTENSION = 98
FIRST_DISPLAY = 500
LAST_DISPLAY = 900


def _pad(n):
    return (n + 3) & ~3


def _read(sock, count):
    data = bytearray(count)
    view, got = memoryview(data), 0
    while got < count:
        size = sock.recv_into(view[got:], count - got)
        if size == 0:
            raise EOFError
        got += size
    return data


class ExtensionHidingProxy:
    """A local display of its own (its `display` attribute names it, its lock file held as
    an X server holds one), which forwards each client to the server at :server_number.
    Being local, its clients may still share memory with the server."""

    def __init__(self, server_number, hidden=b"XFIXES"):
        self.server_path = "/tmp/.X11-unix/X%d" % server_number
        self.hidden = hidden
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.paths = []
        for number in range(FIRST_DISPLAY, LAST_DISPLAY):
            lock, path = "/tmp/.X%d-lock" % number, "/tmp/.X11-unix/X%d" % number
            try:
                os.close(os.open(lock, os.O_CREAT | os.O_EXCL | os.O_WRONLY, 0o444))
            except OSError:
                continue
            try:
                self.listener.bind(path)
            except OSError:
                os.unlink(lock)
                continue
            self.paths = [path, lock]
            break
        else:
            raise RuntimeError("no free display number for the proxy")
        self.display = ":%d" % number
        self.listener.listen(16)
        self.hidden_queries = 0
        threading.Thread(target=self._accept, daemon=True).start()

    def close(self):
        self.listener.close()
        for path in self.paths:
            try:
                os.unlink(path)
            except OSError:
                pass

    def _accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            server.connect(self.server_path)
            threading.Thread(target=self._pump, args=(server, client), daemon=True).start()
            threading.Thread(target=self._requests, args=(client, server), daemon=True).start()

    @staticmethod
    def _pump(source, sink):
        try:
            while True:
                data = source.recv(1 << 20)
                if not data:
                    break
                sink.sendall(data)
        except OSError:
            pass
        for end in (source, sink):
            try:
                end.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            end.close()

    def _requests(self, client, server):
        try:
            setup = _read(client, 12)
            order = "<" if setup[0:1] == b"l" else ">"
            name_length, data_length = struct.unpack(order + "HH", setup[6:10])
            server.sendall(setup + _read(client, _pad(name_length) + _pad(data_length)))
            while True:
                head = _read(client, 4)
                length = struct.unpack(order + "H", head[2:4])[0]
                if length == 0:  # BIG-REQUESTS: the length follows
                    extra = _read(client, 4)
                    head += extra
                    length = struct.unpack(order + "I", extra)[0]
                body = _read(client, length * 4 - len(head))
                if head[0] == QUERY_EXTENSION and len(head) == 4:
                    size = struct.unpack(order + "H", bytes(body[0:2]))[0]
                    if bytes(body[4:4 + size]) == self.hidden:
                        body[4 + size - 1] ^= 0x20  # another name, of the same length
                        self.hidden_queries += 1
                server.sendall(head + body)
        except (EOFError, OSError):
            pass
        for end in (client, server):
            try:
                end.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            end.close()
