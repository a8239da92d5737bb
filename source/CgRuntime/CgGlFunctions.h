#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

namespace Trivet
{
	namespace Cg
	{
		//! The OpenGL entry points the runtime calls, looked up by the runtime itself, so it works whoever
		//! loaded (or did not load) an extension library.
		struct CgGlFunctions
		{
			//! Looks the entry points up once; false when one is missing.
			bool Load();

			PFNGLCREATESHADERPROGRAMVPROC CreateShaderProgramv = nullptr;
			PFNGLGETPROGRAMIVPROC GetProgramiv = nullptr;
			PFNGLGETPROGRAMINFOLOGPROC GetProgramInfoLog = nullptr;
			PFNGLDELETEPROGRAMPROC DeleteProgram = nullptr;
			PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation = nullptr;
			PFNGLUSEPROGRAMPROC UseProgram = nullptr;
			PFNGLGENPROGRAMPIPELINESPROC GenProgramPipelines = nullptr;
			PFNGLBINDPROGRAMPIPELINEPROC BindProgramPipeline = nullptr;
			PFNGLUSEPROGRAMSTAGESPROC UseProgramStages = nullptr;
			PFNGLPROGRAMUNIFORM1IPROC ProgramUniform1i = nullptr;
			PFNGLPROGRAMUNIFORM1FVPROC ProgramUniformfv[4] = {};
			PFNGLPROGRAMUNIFORM1DVPROC ProgramUniformdv[4] = {};
			PFNGLPROGRAMUNIFORM1IVPROC ProgramUniformiv[4] = {};
			PFNGLPROGRAMUNIFORM1UIVPROC ProgramUniformuiv[4] = {};
			//! [rows - 2][columns - 2]: a source matrix of R rows and C columns is a GLSL matRxC.
			PFNGLPROGRAMUNIFORMMATRIX2FVPROC ProgramUniformMatrixfv[3][3] = {};
			PFNGLPROGRAMUNIFORMMATRIX2DVPROC ProgramUniformMatrixdv[3][3] = {};

		private:
			bool m_bTried = false;
			bool m_bLoaded = false;
		};
	}
}
