export {activateWindow} from './shell-stand-ins.js';
