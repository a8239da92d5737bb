#pragma once

#include "CgRuntime/CgTypes.h"

#include <map>
#include <mutex>
#include <set>
#include <string>

struct CgContextRecord
{
	std::set< CgProgramRecord * > m_setPrograms;
};

struct CgProgramRecord
{
	CgContextRecord * m_pContext = nullptr;
	bool m_bLoaded = false;
	std::map< std::string, CgParameterRecord * > m_mapParameters;
};

struct CgParameterRecord
{
	CgProgramRecord * m_pProgram = nullptr;
};

namespace Trivet
{
	namespace Cg
	{
		//! Every live handle of the runtime: a handle is used only once found here, so a stale or foreign
		//! one is never dereferenced.
		class CgRegistry
		{
		public:
			static CgRegistry & Get();

			CGcontext CreateContext();
			//! Frees the context's programs and their parameters; false for an unknown handle.
			bool DestroyContext( CGcontext p_context );
			bool DestroyProgram( CGprogram p_program );
			bool IsContext( CGcontext p_context )const;
			bool IsProgram( CGprogram p_program )const;
			bool IsParameter( CGparameter p_parameter )const;
			//! The program's parameter of that name, null for an unknown program or name.
			CGparameter GetNamedParameter( CGprogram p_program, std::string const & p_strName )const;
			//! Sets the loaded flag of a live program; false for an unknown one.
			bool SetLoaded( CGprogram p_program, bool p_bLoaded );
			bool IsLoaded( CGprogram p_program )const;

		private:
			CgRegistry() = default;
			~CgRegistry();
			void _destroyProgram( CGprogram p_program );

		private:
			mutable std::mutex m_mutex;
			std::set< CGcontext > m_setContexts;
			std::set< CGprogram > m_setPrograms;
			std::set< CGparameter > m_setParameters;
		};
	}
}
