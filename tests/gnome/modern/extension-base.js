export {Extension} from './shell-stand-ins.js';
