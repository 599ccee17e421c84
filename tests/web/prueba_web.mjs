// Smoke test of the game in a browser: serves build-web/ on this machine,
// opens the page in Debian's Chromium, headless, and waits for the intro to
// reach the main menu. Then it checks what a player would see: the menu drawn
// in colour, no picture, font or sound missing, the save file created, and
// keeps a screenshot.
//
//   node prueba_web.mjs [BUILD_WEB_DIR]
//
// Exit code 0 when all holds, 1 otherwise (with what failed).
// QUIMBALA_CHROMIUM names another browser binary (default /usr/bin/chromium).

import { chromium } from 'playwright-core';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const dirWeb = path.resolve(process.argv[2] ?? fileURLToPath(new URL('../../build-web', import.meta.url)));
const dirResultado = path.join(dirWeb, 'prueba-web');
const captura = path.join(dirResultado, 'menu.png');
const capturaFallo = path.join(dirResultado, 'fallo.png');
// A guard against a page that never gets there, not a measure of speed.
const esperaMaxMs = 120_000;

const tipos = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};

function sirve(dir) {
  const servidor = http.createServer((pet, resp) => {
    const ruta = decodeURIComponent(new URL(pet.url, 'http://localhost').pathname);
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

const fallos = [];
let avisaFallo;
const hayFallo = new Promise((r) => (avisaFallo = r));
const falla = (texto) => {
  fallos.push(texto);
  console.error(`FALLO: ${texto}`);
  avisaFallo();
};

for (const f of ['quimbala.html', 'quimbala.js', 'quimbala.wasm', 'quimbala.data']) {
  if (!fs.existsSync(path.join(dirWeb, f))) {
    console.error(`FALLO: falta ${path.join(dirWeb, f)}: construye antes con scripts/web.sh --build-only`);
    process.exit(1);
  }
}
fs.mkdirSync(dirResultado, { recursive: true });
for (const f of [captura, capturaFallo]) fs.rmSync(f, { force: true });

const servidor = await sirve(dirWeb);
const direccion = `http://127.0.0.1:${servidor.address().port}/quimbala.html`;
const navegador = await chromium.launch({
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
    '--autoplay-policy=no-user-gesture-required',
    ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
  ],
});

try {
  const pagina = await navegador.newPage({ viewport: { width: 1280, height: 720 } });
  const consola = [];
  pagina.on('console', (m) => {
    consola.push(`${m.type()}: ${m.text()}`);
    // The game says "quimbala: ..." on standard error for each picture, font
    // or sound it could not load.
    if (m.text().startsWith('quimbala:')) falla(`el juego avisa: ${m.text()}`);
  });
  pagina.on('pageerror', (e) => falla(`error en la página: ${e.message}`));
  pagina.on('requestfailed', (p) => falla(`no se pudo descargar ${p.url()}`));
  pagina.on('response', (r) => {
    if (r.status() >= 400) falla(`${r.status()} al descargar ${r.url()}`);
  });

  console.log(`Abriendo ${direccion}`);
  await pagina.goto(direccion);
  // The first failure ends the wait: a page that broke will not get there.
  const enMenu = await Promise.race([
    pagina
      .waitForFunction(() => document.body.dataset.escena === 'MenuPrincipal', null, {
        timeout: esperaMaxMs,
        polling: 100,
      })
      .then(() => true, () => false),
    hayFallo.then(() => false),
  ]);
  if (!enMenu && fallos.length === 0) {
    const escena = await pagina.evaluate(() => document.body.dataset.escena ?? '(ninguna)');
    falla(`el juego no llegó al menú principal (escena: ${escena})`);
  }

  if (!enMenu) {
    await pagina.screenshot({ path: capturaFallo });
    console.error(`Captura de la página: ${capturaFallo}`);
  } else {
    // The menu's buttons and lamps fade in: let them settle for the picture.
    await pagina.waitForTimeout(1500);
    const png = await pagina.locator('#canvas').screenshot({ path: captura });
    console.log(`Captura: ${captura}`);

    // A black or half-drawn canvas has few colours; the menu has many, and
    // most of them are not greys (the loading text is grey).
    const colores = await pagina.evaluate(async (datos) => {
      const img = new Image();
      img.src = `data:image/png;base64,${datos}`;
      await img.decode();
      const c = new OffscreenCanvas(img.width, img.height);
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const px = g.getImageData(0, 0, img.width, img.height).data;
      const vistos = new Set();
      for (let i = 0; i < px.length; i += 4) {
        const [r, v, a] = [px[i], px[i + 1], px[i + 2]];
        if (Math.max(r, v, a) - Math.min(r, v, a) > 24) vistos.add((r << 16) | (v << 8) | a);
      }
      return vistos.size;
    }, png.toString('base64'));
    console.log(`Colores en el menú: ${colores}`);
    if (colores < 500) falla(`el menú parece vacío: solo ${colores} colores`);

    // The first start writes the record at once; in the browser it lives in
    // memory under SDL's storage directory.
    const guardado = await pagina.evaluate(() => {
      const busca = (dir) => {
        for (const n of Module.FS.readdir(dir)) {
          if (n === '.' || n === '..') continue;
          const ruta = `${dir}/${n}`;
          const st = Module.FS.stat(ruta);
          if (Module.FS.isDir(st.mode)) {
            const r = busca(ruta);
            if (r) return r;
          } else if (n === 'dbquimbala.db') {
            const cabecera = new TextDecoder().decode(Module.FS.readFile(ruta).subarray(0, 15));
            return { ruta, tamano: st.size, cabecera };
          }
        }
        return null;
      };
      return Module.FS.analyzePath('/libsdl').exists ? busca('/libsdl') : null;
    });
    if (!guardado) falla('no hay archivo de partida bajo /libsdl');
    else if (guardado.cabecera !== 'SQLite format 3') falla(`${guardado.ruta} no es una base SQLite`);
    else console.log(`Partida: ${guardado.ruta} (${guardado.tamano} bytes)`);
  }

  if (fallos.length) {
    console.error('Consola de la página:');
    for (const l of consola.slice(-40)) console.error(`  ${l}`);
  }
} finally {
  await navegador.close();
  servidor.close();
}

if (fallos.length) {
  console.error(`La prueba en el navegador falló (${fallos.length}).`);
  process.exit(1);
}
console.log('La prueba en el navegador pasó: el juego llega al menú.');
process.exit(0);
