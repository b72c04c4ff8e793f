export {PACKAGE_VERSION} from './shell-stand-ins.js';
