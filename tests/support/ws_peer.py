"""A WebSocket peer for the client's tests, on 127.0.0.1 with a free port (printed on the
first line of stdout once listening).

usage: ws_peer.py [--tls CERT KEY] MODE [ARGS]
  echo          every message comes back as it came
  burst N       N binary frames (frame i: i as 4 little-endian bytes) at once, then echo
  text          a text frame, then the binary frame 01 02 03, then echo
  close CODE REASON   closes at once with that code and reason
  reject STATUS       answers the upgrade with STATUS (e.g. 403)
  big N         one binary frame of N bytes, then echo
  stream        binary frames (a counter) without pause until the client goes
  silent        accepts and reads on; the test stops the process to make it dead
"""
import asyncio
import http
import ssl
import sys

import websockets


async def echo(ws):
    async for message in ws:
        await ws.send(message)


def handler_for(mode, args):
    async def handler(ws, path=None):
        try:
            if mode == "burst":
                for i in range(int(args[0])):
                    await ws.send(i.to_bytes(4, "little"))
            elif mode == "text":
                await ws.send("a text frame")
                await ws.send(b"\x01\x02\x03")
            elif mode == "close":
                await ws.close(code=int(args[0]), reason=args[1] if len(args) > 1 else "")
                return
            elif mode == "big":
                await ws.send(b"\x07" * int(args[0]))
            elif mode == "stream":
                i = 0
                while True:
                    await ws.send(i.to_bytes(4, "little"))
                    i += 1
                    if i % 64 == 0:
                        await asyncio.sleep(0)
            elif mode == "silent":
                await ws.wait_closed()
                return
            await echo(ws)
        except websockets.ConnectionClosed:
            pass
    return handler


async def main():
    argv = sys.argv[1:]
    context = None
    if argv and argv[0] == "--tls":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(argv[1], argv[2])
        argv = argv[3:]
    mode, args = argv[0], argv[1:]

    process_request = None
    if mode == "reject":
        status = http.HTTPStatus(int(args[0]))

        async def process_request(path, headers):
            return status, [("Content-Type", "text/plain")], b"not here\n"

    async with websockets.serve(handler_for(mode, args), "127.0.0.1", 0, ssl=context,
                                process_request=process_request, max_size=None,
                                ping_interval=None, compression=None) as server:
        print(server.sockets[0].getsockname()[1], flush=True)
        await asyncio.Future()


asyncio.run(main())
