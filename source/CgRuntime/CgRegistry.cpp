#include "CgRuntime/CgRegistry.h"

namespace Trivet
{
	namespace Cg
	{
		CgRegistry & CgRegistry::Get()
		{
			static CgRegistry s_registry;
			return s_registry;
		}

		CgRegistry::~CgRegistry()
		{
			// Contexts the host never destroyed.
			while ( !m_setContexts.empty() )
			{
				DestroyContext( *m_setContexts.begin() );
			}
		}

		CGcontext CgRegistry::CreateContext()
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );
			CGcontext l_context = new CgContextRecord;
			m_setContexts.insert( l_context );
			return l_context;
		}

		bool CgRegistry::DestroyContext( CGcontext p_context )
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );

			if ( m_setContexts.erase( p_context ) == 0 )
			{
				return false;
			}

			while ( !p_context->m_setPrograms.empty() )
			{
				_destroyProgram( *p_context->m_setPrograms.begin() );
			}

			delete p_context;
			return true;
		}

		bool CgRegistry::DestroyProgram( CGprogram p_program )
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );

			if ( m_setPrograms.count( p_program ) == 0 )
			{
				return false;
			}

			_destroyProgram( p_program );
			return true;
		}

		bool CgRegistry::IsContext( CGcontext p_context )const
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );
			return m_setContexts.count( p_context ) != 0;
		}

		bool CgRegistry::IsProgram( CGprogram p_program )const
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );
			return m_setPrograms.count( p_program ) != 0;
		}

		bool CgRegistry::IsParameter( CGparameter p_parameter )const
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );
			return m_setParameters.count( p_parameter ) != 0;
		}

		CGparameter CgRegistry::GetNamedParameter( CGprogram p_program, std::string const & p_strName )const
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );

			if ( m_setPrograms.count( p_program ) == 0 )
			{
				return nullptr;
			}

			auto l_it = p_program->m_mapParameters.find( p_strName );
			return l_it == p_program->m_mapParameters.end() ? nullptr : l_it->second;
		}

		bool CgRegistry::SetLoaded( CGprogram p_program, bool p_bLoaded )
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );

			if ( m_setPrograms.count( p_program ) == 0 )
			{
				return false;
			}

			p_program->m_bLoaded = p_bLoaded;
			return true;
		}

		bool CgRegistry::IsLoaded( CGprogram p_program )const
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );
			return m_setPrograms.count( p_program ) != 0 && p_program->m_bLoaded;
		}

		void CgRegistry::_destroyProgram( CGprogram p_program )
		{
			for ( auto const & l_parameter : p_program->m_mapParameters )
			{
				m_setParameters.erase( l_parameter.second );
				delete l_parameter.second;
			}

			if ( p_program->m_pContext )
			{
				p_program->m_pContext->m_setPrograms.erase( p_program );
			}

			m_setPrograms.erase( p_program );
			delete p_program;
		}
	}
}
