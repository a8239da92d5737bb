#pragma once

#include "Trivet3D/material/CgShaderProgram.h"
#include "Trivet3D/material/GlslShaderProgram.h"
#include "Trivet3D/material/HlslShaderProgram.h"

#include <memory>
#include <mutex>
#include <vector>

namespace Trivet3D
{
	//! Keeps every shader program, one list per language, and releases removed ones on the render thread.
	/*!
	Removing a program moves it to its language's to-delete list; Update, on the render thread where the
	back-end can release its API objects, empties those lists. Every operation takes the manager's lock, so
	programs may be added and removed from any thread while the render thread updates; the programs
	themselves are released outside the lock.
	*/
	class ShaderManager
	{
	public:
		typedef std::vector< GlslShaderProgramPtr > GlslShaderProgramPtrArray;
		typedef std::vector< HlslShaderProgramPtr > HlslShaderProgramPtrArray;
		typedef std::vector< CgShaderProgramPtr > CgShaderProgramPtrArray;

	public:
		ShaderManager();
		//! Shares the other's programs.
		ShaderManager( ShaderManager const & p_other );
		ShaderManager & operator=( ShaderManager const & p_other );
		//! Drops the live lists, then the to-delete lists.
		virtual ~ShaderManager();

		//! Appends the program to the live list; no check for duplicates or empty pointers.
		void AddGLSLProgram( GlslShaderProgramPtr const & p_pProgram );
		void AddHLSLProgram( HlslShaderProgramPtr const & p_pProgram );
		void AddCgProgram( CgShaderProgramPtr const & p_pProgram );
		//! Moves the first live entry holding that program to the to-delete list; false when there is none.
		bool RemoveGLSLProgram( GlslShaderProgramPtr const & p_pProgram );
		bool RemoveHLSLProgram( HlslShaderProgramPtr const & p_pProgram );
		bool RemoveCgProgram( CgShaderProgramPtr const & p_pProgram );
		//! Releases the to-delete lists: GLSL, then HLSL, then Cg.
		void Update();
		//! Moves every live program to its to-delete list (GLSL, HLSL, then Cg).
		void ClearShaders();

		GlslShaderProgramPtrArray GetGlslPrograms()const;
		HlslShaderProgramPtrArray GetHlslPrograms()const;
		CgShaderProgramPtrArray GetCgPrograms()const;
		//! The number of programs waiting for Update, all languages together.
		std::size_t GetToDeleteCount()const;

	private:
		mutable std::mutex m_mutex;
		GlslShaderProgramPtrArray m_arrayGlslPrograms;
		GlslShaderProgramPtrArray m_arrayGlslToDelete;
		HlslShaderProgramPtrArray m_arrayHlslPrograms;
		HlslShaderProgramPtrArray m_arrayHlslToDelete;
		CgShaderProgramPtrArray m_arrayCgPrograms;
		CgShaderProgramPtrArray m_arrayCgToDelete;
	};
}
