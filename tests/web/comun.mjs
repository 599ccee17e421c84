// What the browser tests and the frame benchmark share: build-web/ served on
// this machine, Debian's Chromium headless, and a page of the game that plays
// a script of the driver (docs/driver.md) when it is given one.

import { chromium } from 'playwright-core';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const dirGuiones = fileURLToPath(new URL('guiones', import.meta.url));

export function dirDeLaWeb(argumento) {
  return path.resolve(argumento ?? fileURLToPath(new URL('../../build-web', import.meta.url)));
}

const tipos = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// The files of the page, each as it is on disk and never from a cache of the
// browser's own: a test sees this build. `otros` serves other contents for
// some paths ("/sw.js": a newer build's worker).
export function sirve(dir, otros = new Map()) {
  const servidor = http.createServer((pet, resp) => {
    const ruta = decodeURIComponent(new URL(pet.url, 'http://localhost').pathname);
    if (otros.has(ruta)) {
      resp.writeHead(200, {
        'Content-Type': tipos[path.extname(ruta)] ?? 'application/octet-stream',
        'Cache-Control': 'no-store',
      });
      resp.end(otros.get(ruta));
      return;
    }
    const archivo = path.join(dir, path.normalize(ruta));
    if (!archivo.startsWith(dir + path.sep) || !fs.existsSync(archivo) || !fs.statSync(archivo).isFile()) {
      resp.writeHead(404).end();
      return;
    }
    resp.writeHead(200, {
      'Content-Type': tipos[path.extname(archivo)] ?? 'application/octet-stream',
      'Cache-Control': 'no-store',
    });
    fs.createReadStream(archivo).pipe(resp);
  });
  return new Promise((listo) => servidor.listen(0, '127.0.0.1', () => listo(servidor)));
}

export function compruebaConstruida(dir) {
  for (const f of ['quimbala.html', 'quimbala.js', 'quimbala.wasm', 'quimbala.data', 'sw.js']) {
    if (!fs.existsSync(path.join(dir, f))) {
      console.error(`FALLO: falta ${path.join(dir, f)}: construye antes con scripts/web.sh --build-only`);
      process.exit(1);
    }
  }
}

// QUIMBALA_CHROMIUM names another browser binary (default /usr/bin/chromium).
// The sound plays without a touch first unless `tocarParaOir`.
export function abreNavegador({ tocarParaOir = false, masArgumentos = [] } = {}) {
  return chromium.launch({
    executablePath: process.env.QUIMBALA_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    // A fresh profile comes from playwright itself; nothing may reach out.
    args: [
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      `--autoplay-policy=${tocarParaOir ? 'document-user-activation-required' : 'no-user-gesture-required'}`,
      ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
      ...masArgumentos,
    ],
  });
}

// Before every load of a page of this context: the n-th load plays the n-th
// script of `guiones` (a null one, or none left, plays the game itself), and
// what the page prints is kept with its time, for a test to follow.
export async function preparaContexto(contexto, guiones = []) {
  const textos = guiones.map((g) => (g === null ? null : fs.readFileSync(path.join(dirGuiones, g), 'utf8')));
  await contexto.addInitScript((textos) => {
    const n = Number(sessionStorage.getItem('quimbalaCarga') ?? 0);
    sessionStorage.setItem('quimbalaCarga', String(n + 1));
    if (typeof textos[n] === 'string') window.quimbalaGuion = textos[n];
    const lineas = [];
    window.quimbalaLineas = lineas;
    const escribe = console.log.bind(console);
    console.log = (...a) => {
      lineas.push({ t: performance.now(), texto: a.join(' ') });
      escribe(...a);
    };
  }, textos);
}

// The page's end of a script: the driver's exit code (0 the script ended,
// 1 an expect failed, 2 a malformed script), which main() writes into the
// page because under asyncify the page never sees main's return.
export async function esperaSalida(pagina, esperaMs) {
  const h = await pagina.waitForFunction(() => document.body.dataset.salida, null, {
    timeout: esperaMs,
    polling: 100,
  });
  return Number(await h.jsonValue());
}

export function esperaEscena(pagina, escena, esperaMs) {
  return pagina.waitForFunction((e) => document.body.dataset.escena === e, escena, {
    timeout: esperaMs,
    polling: 100,
  });
}

// The record's row as the page's file system holds it, read with Python's
// sqlite3 from a copy: the numbers, not what the game makes of them.
export async function leeRegistro(pagina) {
  const bytes = await pagina.evaluate(() => {
    const busca = (dir) => {
      for (const n of Module.FS.readdir(dir)) {
        if (n === '.' || n === '..') continue;
        const ruta = `${dir}/${n}`;
        if (Module.FS.isDir(Module.FS.stat(ruta).mode)) {
          const r = busca(ruta);
          if (r) return r;
        } else if (n === 'dbquimbala.db') {
          return Array.from(Module.FS.readFile(ruta));
        }
      }
      return null;
    };
    return Module.FS.analyzePath('/libsdl').exists ? busca('/libsdl') : null;
  });
  if (!bytes) return null;
  const copia = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'quimbala-web-')), 'dbquimbala.db');
  fs.writeFileSync(copia, Buffer.from(bytes));
  const json = execFileSync('python3', ['-c', `
import json, sqlite3, sys
c = sqlite3.connect(sys.argv[1])
c.row_factory = sqlite3.Row
print(json.dumps(dict(c.execute("SELECT * FROM juego").fetchone())))
`, copia], { encoding: 'utf8' });
  fs.rmSync(path.dirname(copia), { recursive: true, force: true });
  return JSON.parse(json);
}

// Until the page has copied every save it was told of to the browser's storage.
export function esperaCopia(pagina, esperaMs) {
  return pagina.waitForFunction(() => {
    const e = Module.estadoCopia && Module.estadoCopia();
    return e && e.hechas > 0 && !e.pendiente;
  }, null, { timeout: esperaMs, polling: 100 });
}

// Asks the page until `fn` holds, across the page loading itself again.
export async function sondea(pagina, fn, arg, esperaMs, que) {
  for (const fin = Date.now() + esperaMs; Date.now() < fin;) {
    try {
      if (await pagina.evaluate(fn, arg)) return;
    } catch {
      // The page went while it was asked: ask the next one.
    }
    await new Promise((r) => setTimeout(r, 200));
  }
  throw new Error(`no se llegó a ${que}`);
}

// The page from the project's own server (scripts/sirve_web.py), which sends
// the compressed files by Accept-Encoding, on a free port: the process and
// the page's address, once the server has said where it serves.
export async function sirveComprimida(dir) {
  const guion = fileURLToPath(new URL('../../scripts/sirve_web.py', import.meta.url));
  const proceso = spawn('python3', [guion, '--puerto', '0', '--callado', dir],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const linea = await new Promise((listo, falla) => {
    proceso.once('error', falla);
    proceso.once('exit', (c) => falla(new Error(`el servidor salió con ${c}`)));
    proceso.stdout.once('data', (d) => listo(String(d)));
  });
  const direccion = linea.match(/http:\S+\.html/)?.[0];
  if (!direccion) {
    proceso.kill();
    throw new Error(`el servidor no dice dónde sirve: ${linea}`);
  }
  return { proceso, direccion };
}
