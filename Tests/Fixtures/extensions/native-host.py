#!/usr/bin/python3
# A native messaging host: reads one length-prefixed message, writes it next to itself, answers it.
import json, os, struct, sys

size = struct.unpack('<I', sys.stdin.buffer.read(4))[0]
message = json.loads(sys.stdin.buffer.read(size))
here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, 'received.tmp'), 'w') as out:
    json.dump({'message': message, 'origin': sys.argv[1] if len(sys.argv) > 1 else ''}, out)
os.replace(os.path.join(here, 'received.tmp'), os.path.join(here, 'received.json'))
answer = json.dumps({'echo': message}).encode()
sys.stdout.buffer.write(struct.pack('<I', len(answer)) + answer)
sys.stdout.buffer.flush()
