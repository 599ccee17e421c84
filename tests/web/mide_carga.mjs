// How long a phone waits for the game: the page served by its own server
// (scripts/sirve_web.py) and opened in headless Chromium as a phone (844 x 390
// at 3 device pixels a point, touch), once over a slow mobile network
// (1.6 Mbit/s down, 150 ms round trip, the processor 4 times slower, all
// through the DevTools protocol) and once unthrottled; each both compressed
// (the browser takes br and gzip) and as the files are (identity), which is
// how the page went out before. Not a test: it prints numbers from one run.
//
//   node mide_carga.mjs [BUILD_WEB_DIR] [--solo-comprimida]
//
// For each load: the bytes that came over the network (bodies and headers),
// the time to the intro's first frame and to the menu's first frame (when
// the game first names that scene on the page, counted from the navigation),
// and each file's download, to see where the wait goes. The service worker
// is kept out: it fetches the page again for its cache once the page has
// loaded, which is a second download of its own (printed apart, from the
// files' sizes on disk).

import fs from 'node:fs';
import path from 'node:path';
import { abreNavegador, compruebaConstruida, dirDeLaWeb, sirveComprimida } from './comun.mjs';

const argumentos = process.argv.slice(2);
const soloComprimida = argumentos.includes('--solo-comprimida');
const dirWeb = dirDeLaWeb(argumentos.find((a) => !a.startsWith('--')));
compruebaConstruida(dirWeb);

const kLenta = {
  offline: false,
  latency: 150,
  downloadThroughput: 1.6e6 / 8,
  uploadThroughput: 0.75e6 / 8,
};
const kMetaBytes = 2.2e6;
const kMetaMenuLentaMs = 15_000;


async function carga(navegador, direccion, { lenta, codificaciones }) {
  const contexto = await navegador.newContext({
    viewport: { width: 844, height: 390 },
    deviceScaleFactor: 3,
    isMobile: true,
    hasTouch: true,
    serviceWorkers: 'block',
    // Chromium asks for br only over https; a phone's browser asks a real host.
    extraHTTPHeaders: { 'Accept-Encoding': codificaciones },
  });
  try {
    const pagina = await contexto.newPage();
    await pagina.addInitScript(() => {
      // The game names its scene on the page after each frame it presents;
      // the intro's frames come before its first label, named "".
      window.quimbalaEscenas = [];
      new MutationObserver(() => {
        const e = document.body.dataset.escena;
        const v = window.quimbalaEscenas;
        if (e !== undefined && (!v.length || v[v.length - 1].escena !== e)) {
          v.push({ escena: e, t: performance.now() });
        }
      }).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-escena'] });
    });
    const cdp = await contexto.newCDPSession(pagina);
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    if (lenta) {
      await cdp.send('Network.emulateNetworkConditions', kLenta);
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    }
    const peticiones = new Map();
    let t0 = null;
    cdp.on('Network.requestWillBeSent', (e) => {
      if (t0 === null) t0 = e.timestamp;
      peticiones.set(e.requestId, { url: e.request.url, desde: e.timestamp });
    });
    cdp.on('Network.responseReceived', (e) => {
      const p = peticiones.get(e.requestId);
      if (p) p.codificacion = e.response.headers['content-encoding'] ?? e.response.headers['Content-Encoding'];
    });
    cdp.on('Network.loadingFinished', (e) => {
      const p = peticiones.get(e.requestId);
      if (p) Object.assign(p, { hasta: e.timestamp, bytes: e.encodedDataLength });
    });
    await pagina.goto(direccion);
    await pagina.waitForFunction(() => document.body.dataset.escena === 'MenuPrincipal', null,
      { timeout: 300_000, polling: 50 });
    const escenas = await pagina.evaluate(() => window.quimbalaEscenas);
    const archivos = [...peticiones.values()].filter((p) => p.hasta !== undefined);
    return {
      bytes: archivos.reduce((s, p) => s + p.bytes, 0),
      intro: escenas[0].t,
      menu: escenas.find((e) => e.escena === 'MenuPrincipal').t,
      archivos: archivos.map((p) => ({
        nombre: new URL(p.url).pathname.slice(1) || p.url,
        bytes: p.bytes,
        codificacion: p.codificacion ?? 'ninguna',
        desde: (p.desde - t0) * 1000,
        hasta: (p.hasta - t0) * 1000,
      })),
    };
  } finally {
    await contexto.close();
  }
}

const mb = (b) => `${(b / 1e6).toFixed(2)} MB`;
const s = (ms) => `${(ms / 1000).toFixed(1)} s`;

const { proceso, direccion } = await sirveComprimida(dirWeb);
const navegador = await abreNavegador();
try {
  const casos = [
    ['comprimida (br)', 'gzip, deflate, br'],
    ...(soloComprimida ? [] : [['sin comprimir', 'identity']]),
  ];
  for (const lenta of [true, false]) {
    console.log(lenta
      ? 'Móvil lento: 1,6 Mbit/s de bajada, 150 ms de ida y vuelta, procesador 4 veces más lento'
      : 'Sin frenos: la red de esta máquina, el procesador entero');
    for (const [nombre, codificaciones] of casos) {
      const r = await carga(navegador, direccion, { lenta, codificaciones });
      console.log(`  ${nombre}: ${mb(r.bytes)} transferidos; primer fotograma de la entrada ` +
        `a ${s(r.intro)}, primer fotograma del menú a ${s(r.menu)}`);
      for (const a of r.archivos) {
        console.log(`    ${a.nombre.padEnd(22)} ${mb(a.bytes).padStart(8)} ${a.codificacion.padEnd(8)} ` +
          `de ${s(a.desde)} a ${s(a.hasta)}`);
      }
      const ultimo = Math.max(...r.archivos.filter((a) => /^quimbala\./.test(a.nombre)).map((a) => a.hasta));
      console.log(`    la página bajada a ${s(ultimo)}; de ahí al primer fotograma ${s(r.intro - ultimo)} ` +
        `(compilar el wasm, montar los datos, arrancar), y la entrada hasta el menú ${s(r.menu - r.intro)}`);
      if (lenta && codificaciones !== 'identity') {
        console.log(`    metas: bytes ≤ ${mb(kMetaBytes)}: ${r.bytes <= kMetaBytes ? 'sí' : 'no'}; ` +
          `menú ≤ ${s(kMetaMenuLentaMs)}: ${r.menu <= kMetaMenuLentaMs ? 'sí' : 'no'}`);
      }
    }
  }
  // What the service worker fetches for its cache after the first load.
  const suyos = ['quimbala.html', 'quimbala.js', 'quimbala.wasm', 'quimbala.data',
    'quimbala.webmanifest', 'icono-192.png', 'icono-512.png'];
  const tam = (f) => (fs.existsSync(f) ? fs.statSync(f).size : 0);
  const br = suyos.reduce((t, f) => t + (tam(path.join(dirWeb, `${f}.br`)) || tam(path.join(dirWeb, f))), 0);
  console.log(`El trabajador de servicio vuelve a bajar la página para su caché tras cargarla: ` +
    `${mb(br)} en br (no medido arriba)`);
} finally {
  await navegador.close();
  proceso.kill();
}
