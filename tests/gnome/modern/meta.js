import {Meta} from './shell-stand-ins.js';
export default Meta;
