#!/usr/bin/env python3
"""The page's own server, for this machine: build-web/ as a web host should
serve it.

  python3 scripts/sirve_web.py [--puerto N] [--direccion IP] BUILD_WEB_DIR

Each file goes out in the form the browser says it takes (Accept-Encoding):
the Brotli (.br) or gzip (.gz) copy the build leaves beside it, or the file
itself, with its Content-Encoding, Vary: Accept-Encoding and the MIME type
the browser insists on (application/wasm for the streamed compile).

None of the page's names carries a version: quimbala.js and quimbala.wasm
of two builds have the same names and must never be mixed. So every file is
revalidated (no-cache with an ETag, answered 304 when unchanged) instead of
being kept for a time; the service worker, whose cache is named after the
build, is what spares a phone the network once the game has been opened.

With --puerto 0 it takes a free port; the first line it prints says which.
"""

import argparse
import email.utils
import http.server
import os
import posixpath
import sys
import urllib.parse

TIPOS = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.webmanifest': 'application/manifest+json',
    '.json': 'application/json',
    '.png': 'image/png',
    '.svg': 'image/svg+xml',
    '.txt': 'text/plain; charset=utf-8',
}

# Best first: what the browser accepts and a copy exists for.
CODIFICACIONES = (('br', '.br'), ('gzip', '.gz'))


def aceptadas(cabecera):
    """The codings that Accept-Encoding allows (q above 0), '*' included."""
    si, no = set(), set()
    for parte in (cabecera or '').split(','):
        trozos = [t.strip() for t in parte.split(';')]
        nombre = trozos[0].lower()
        if not nombre:
            continue
        q = 1.0
        for t in trozos[1:]:
            if t.lower().startswith('q='):
                try:
                    q = float(t[2:])
                except ValueError:
                    q = 0.0
        (si if q > 0 else no).add(nombre)
    if '*' in si:
        si |= {c for c, _ in CODIFICACIONES} - no
    return si


class Pagina(http.server.BaseHTTPRequestHandler):
    server_version = 'quimbala'
    protocol_version = 'HTTP/1.1'
    raiz = '.'

    def do_HEAD(self):
        self.atiende(cuerpo=False)

    def do_GET(self):
        self.atiende(cuerpo=True)

    def atiende(self, cuerpo):
        ruta = posixpath.normpath(urllib.parse.unquote(urllib.parse.urlsplit(self.path).path))
        if ruta in ('/', '.'):
            self.send_response(302)
            self.send_header('Location', '/quimbala.html')
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        partes = [p for p in ruta.split('/') if p]
        archivo = os.path.join(self.raiz, *partes)
        if (not partes or any(p in ('.', '..') for p in partes)
                or partes[-1].endswith(('.br', '.gz')) or not os.path.isfile(archivo)):
            self.send_error(404)
            return

        origen = os.stat(archivo)
        tomadas = aceptadas(self.headers.get('Accept-Encoding'))
        hay_copias = False
        envia, codificacion = archivo, None
        for nombre, sufijo in CODIFICACIONES:
            copia = archivo + sufijo
            # A copy older than its file is from another build: never sent.
            if os.path.isfile(copia) and os.stat(copia).st_mtime_ns >= origen.st_mtime_ns:
                hay_copias = True
                if codificacion is None and nombre in tomadas:
                    envia, codificacion = copia, nombre
        info = os.stat(envia)
        # The coding is part of the tag: two forms of one file are two bodies.
        etiqueta = '"%x-%x%s"' % (info.st_size, info.st_mtime_ns,
                                  '-' + codificacion if codificacion else '')

        def comunes():
            self.send_header('ETag', etiqueta)
            self.send_header('Last-Modified', email.utils.formatdate(info.st_mtime, usegmt=True))
            self.send_header('Cache-Control', 'no-cache')
            if hay_copias:
                self.send_header('Vary', 'Accept-Encoding')

        pedidas = [e.strip() for e in self.headers.get('If-None-Match', '').split(',')]
        if etiqueta in pedidas or '*' in pedidas:
            self.send_response(304)
            comunes()
            self.end_headers()
            return
        self.send_response(200)
        self.send_header('Content-Type', TIPOS.get(os.path.splitext(archivo)[1], 'application/octet-stream'))
        self.send_header('X-Content-Type-Options', 'nosniff')
        if codificacion:
            self.send_header('Content-Encoding', codificacion)
        self.send_header('Content-Length', str(info.st_size))
        comunes()
        self.end_headers()
        if cuerpo:
            with open(envia, 'rb') as f:
                try:
                    while bloque := f.read(1 << 16):
                        self.wfile.write(bloque)
                except (BrokenPipeError, ConnectionResetError):
                    pass

    def log_message(self, formato, *args):
        if not self.server.callado:
            super().log_message(formato, *args)


def main():
    p = argparse.ArgumentParser(description='Sirve la página del juego (build-web/) comprimida.')
    p.add_argument('dir')
    p.add_argument('--puerto', type=int, default=8080)
    p.add_argument('--direccion', default='127.0.0.1')
    p.add_argument('--callado', action='store_true', help='sin una línea por petición')
    a = p.parse_args()
    if not os.path.isfile(os.path.join(a.dir, 'quimbala.html')):
        sys.exit(f'No hay {os.path.join(a.dir, "quimbala.html")}: construye antes con scripts/web.sh --build-only')
    Pagina.raiz = os.path.abspath(a.dir)
    servidor = http.server.ThreadingHTTPServer((a.direccion, a.puerto), Pagina)
    servidor.daemon_threads = True
    servidor.callado = a.callado
    print(f'Sirviendo {Pagina.raiz} en http://{a.direccion}:{servidor.server_address[1]}/quimbala.html'
          ' (Ctrl+C para parar)', flush=True)
    try:
        servidor.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
