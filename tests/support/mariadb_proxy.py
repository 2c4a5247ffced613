#!/usr/bin/env python3
"""A TCP proxy in front of MariaDB servers, for tests and benchmarks.

Each new client connection goes to the next server in turn, so several nodes of
a cluster stand behind one address as a hall's round-robin name puts them.
While the file named by --fail-rollback exists, the next ROLLBACK a client sends
is not passed on: the client gets the error a cluster node out of its cluster
gives (1047), and the file is removed. The server's session keeps its open
transaction, as on such a node.

Usage: mariadb_proxy.py --backend HOST:PORT [--backend ...] [--fail-rollback FILE]
Prints the port it listens on (loopback) as its first line.
"""
import argparse
import os
import socket
import sys
import threading

COM_QUERY = 0x03
ER_UNKNOWN_COM_ERROR = 1047


def error_packet(sequence, code, message):
    payload = b"\xff" + code.to_bytes(2, "little") + b"#08S01" + message.encode()
    return len(payload).to_bytes(3, "little") + bytes([(sequence + 1) & 0xFF]) + payload


def shut(*sockets):
    for s in sockets:
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def pump(source, target):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            target.sendall(data)
    except OSError:
        pass
    finally:
        shut(source, target)


def pump_client(client, server, fail_rollback):
    """Client to server, packet by packet, so that a ROLLBACK can be answered here."""
    buffer = b""
    try:
        while True:
            data = client.recv(65536)
            if not data:
                break
            buffer += data
            out = b""
            while len(buffer) >= 4:
                length = int.from_bytes(buffer[:3], "little")
                if len(buffer) < 4 + length:
                    break
                packet, buffer = buffer[: 4 + length], buffer[4 + length :]
                payload = packet[4:]
                if (fail_rollback and payload[:1] == bytes([COM_QUERY])
                        and payload[1:].strip().upper() == b"ROLLBACK" and os.path.exists(fail_rollback)):
                    os.unlink(fail_rollback)
                    if out:
                        server.sendall(out)
                        out = b""
                    client.sendall(error_packet(packet[3], ER_UNKNOWN_COM_ERROR,
                                                "WSREP has not yet prepared node for application use"))
                    continue
                out += packet
            if out:
                server.sendall(out)
    except OSError:
        pass
    finally:
        shut(client, server)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--backend", action="append", required=True)
    parser.add_argument("--fail-rollback")
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()
    backends = []
    for text in args.backend:
        host, port = text.rsplit(":", 1)
        backends.append((host, int(port)))
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", args.port))
    listener.listen(512)
    print(listener.getsockname()[1], flush=True)
    turn = 0
    while True:
        client, _ = listener.accept()
        backend = backends[turn % len(backends)]
        turn += 1
        try:
            server = socket.create_connection(backend, timeout=5)
            server.settimeout(None)
        except OSError:
            client.close()
            continue
        for s in (client, server):
            s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        threading.Thread(target=pump_client, args=(client, server, args.fail_rollback), daemon=True).start()
        threading.Thread(target=pump, args=(server, client), daemon=True).start()


if __name__ == "__main__":
    sys.exit(main())
