// Frame cost of the game in a browser at its busiest moment, as
// build/mide_fotograma measures it natively ("ajetreado"): the page plays
// guiones/ajetreo.guion in headless Chromium and times each frame it draws
// between the script's two "print" lines (from the 81st frame after START,
// 60 frames of the game's timeline). Not a test: it prints numbers.
//
//   node mide_fotograma.mjs [BUILD_WEB_DIR]
//
// Each frame is the game's step and its drawing with the renderer's work
// done (Ventana::msUltimoDibujo), measured inside the page with
// performance.now(); the waits for the display are not counted. Measured
// twice: with WebGL (here Chromium's SwiftShader, on the processor) and with
// SDL's software renderer, which the game falls back on without WebGL.

import {
  abreNavegador, compruebaConstruida, dirDeLaWeb, esperaSalida, preparaContexto, sirve,
} from './comun.mjs';

const dirWeb = dirDeLaWeb(process.argv[2]);
compruebaConstruida(dirWeb);
const servidor = await sirve(dirWeb);
const direccion = `http://127.0.0.1:${servidor.address().port}/quimbala.html`;

const mediana = (v) => {
  const o = [...v].sort((a, b) => a - b);
  return o.length ? (o[(o.length - 1) >> 1] + o[o.length >> 1]) / 2 : NaN;
};

async function mide(nombre, masArgumentos) {
  const navegador = await abreNavegador({ masArgumentos });
  try {
    const contexto = await navegador.newContext({ viewport: { width: 1280, height: 930 } });
    await preparaContexto(contexto, ['ajetreo.guion']);
    const pagina = await contexto.newPage();
    await pagina.addInitScript(() => {
      window.quimbalaCuadros = [];
      // The page's Module is made by its own script; the hook is added once it is.
      const pon = setInterval(() => {
        if (!window.Module) return;
        Module.alCuadro = (paso, dibujo) =>
          window.quimbalaCuadros.push({ t: performance.now(), paso, dibujo });
        clearInterval(pon);
      }, 0);
    });
    await pagina.goto(direccion);
    const salida = await esperaSalida(pagina, 180_000);
    const r = await pagina.evaluate(() => {
      const marcas = window.quimbalaLineas.filter((l) => l.texto.includes('field = ')).map((l) => l.t);
      const cuadros = window.quimbalaCuadros.filter((c) => c.t >= marcas[0] && c.t <= marcas[1]);
      const renderer = (() => {
        const c = document.getElementById('canvas');
        return c.getContext('webgl2') || c.getContext('webgl') ? 'WebGL' : 'software (2D)';
      })();
      return { marcas: marcas.length, cuadros, renderer };
    });
    if (salida !== 0 || r.marcas !== 2) throw new Error(`el guion no llegó al final (salida ${salida})`);
    const total = r.cuadros.map((c) => c.paso + c.dibujo);
    console.log(`${nombre}: ${r.cuadros.length} fotogramas dibujados en el ajetreo`);
    console.log(`  paso y dibujo, mediana ${mediana(total).toFixed(2)} ms, peor ${Math.max(...total).toFixed(2)} ms`);
    console.log(`  solo el dibujo, mediana ${mediana(r.cuadros.map((c) => c.dibujo)).toFixed(2)} ms`);
  } finally {
    await navegador.close();
  }
}

try {
  await mide('WebGL', []);
  await mide('Renderer software de SDL (sin WebGL)', ['--disable-webgl', '--disable-3d-apis']);
} finally {
  servidor.close();
}
