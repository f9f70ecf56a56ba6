#!/usr/bin/env python3
"""A WebSocket peer on 127.0.0.1 that sends every binary frame back unchanged.

Prints the port it listens on, then serves until killed or for 60 seconds. Text frames
are answered with a text frame, which the client is to ignore.
"""
import asyncio
import sys

import websockets


async def echo(ws, path=None):
    async for message in ws:
        await ws.send(message)


async def main():
    async with websockets.serve(echo, "127.0.0.1", 0) as server:
        port = next(iter(server.sockets)).getsockname()[1]
        print(port, flush=True)
        await asyncio.sleep(60)


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        sys.exit(0)
