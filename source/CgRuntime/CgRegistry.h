#pragma once

#include "CgRuntime/CgTypes.h"

#include "ShaderTranslator/ShaderTypes.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

struct CgContextRecord
{
	std::set< CgProgramRecord * > m_setPrograms;
	//! The last compiler or linker message of a program made in this context.
	std::string m_strListing;
};

//! What a graphics layer other than OpenGL's keeps for a program of one of its profiles.
struct CgLayerProgram
{
	virtual ~CgLayerProgram() = default;
	//! Takes the parameter's shadow copy, once written.
	virtual void Upload( CGparameter p_parameter ) = 0;
};

struct CgProgramRecord
{
	CgContextRecord * m_pContext = nullptr;
	CGprofile m_eProfile = CG_PROFILE_UNKNOWN;
	Trivet::Shader::TranslatedShader m_shader;
	//! The separable GL program of the one stage, once loaded.
	unsigned m_uiGlProgram = 0;
	bool m_bLoaded = false;
	std::map< std::string, CgParameterRecord * > m_mapParameters;
	//! Set for a program of another layer's profile, which OpenGL calls leave alone.
	std::unique_ptr< CgLayerProgram > m_pLayer;
};

//! A uniform of a program and the copy of its value that goes up whenever the program is loaded.
struct CgParameterRecord
{
	CgProgramRecord * m_pProgram = nullptr;
	Trivet::Shader::UniformInfo m_info;
	int m_iLocation = -1;
	//! Rows × columns × elements values, each matrix in row order.
	std::vector< double > m_arrayValues;
	bool m_bSet = false;
	bool m_bDirty = false;
};

namespace Trivet
{
	namespace Cg
	{
		//! Every live handle of the runtime: a handle is used only once found here, so a stale or foreign
		//! one is never dereferenced. Each entry point holds the lock for its whole call.
		class __attribute__( ( visibility( "default" ) ) ) CgRegistry
		{
		public:
			static CgRegistry & Get();

			std::recursive_mutex & Mutex() { return m_mutex; }
			//! The lock an entry point holds for its whole call.
			static std::unique_lock< std::recursive_mutex > Lock() { return std::unique_lock< std::recursive_mutex >( Get().Mutex() ); }

			CGcontext CreateContext();
			//! Frees the context's programs and their parameters; false for an unknown handle.
			bool DestroyContext( CGcontext p_context );
			//! Registers a program made from a translated stage, with one parameter per uniform.
			CGprogram AddProgram( CGcontext p_context, CGprofile p_eProfile, Trivet::Shader::TranslatedShader && p_shader );
			bool DestroyProgram( CGprogram p_program );
			bool IsContext( CGcontext p_context )const;
			bool IsProgram( CGprogram p_program )const;
			bool IsParameter( CGparameter p_parameter )const;
			//! The program's parameter of that name, null for an unknown program or name.
			CGparameter GetNamedParameter( CGprogram p_program, std::string const & p_strName )const;

		private:
			CgRegistry() = default;
			~CgRegistry();
			void _destroyProgram( CGprogram p_program );

		private:
			mutable std::recursive_mutex m_mutex;
			std::set< CGcontext > m_setContexts;
			std::set< CGprogram > m_setPrograms;
			std::set< CGparameter > m_setParameters;
		};
	}
}
