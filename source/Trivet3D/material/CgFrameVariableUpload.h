#pragma once

#include "Trivet3D/material/CgMatrixFrameVariable.h"
#include "Trivet3D/material/CgOneFrameVariable.h"
#include "Trivet3D/material/CgPointFrameVariable.h"
#include "Trivet3D/material/ShaderProgramType.h"

#include "CgRuntime/Cg.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace Trivet3D
{
	//! The upload side of a Cg variable in one Cg program of owner type P: the parameters it goes to.
	/*!
	The variable goes to the parameter of its name in the engine variable's own Cg program and in every
	stage of the owning program that declares it, looked up at its first upload. A variable that no stage
	declares is disabled, and its changes dropped, until the program compiles again (Reset). The values go
	up at the first Apply (a new wrapper counts as changed), then whenever they change.
	Only the back-ends instantiate it: it calls the Cg runtime.
	*/
	template< class P >
	class CgFrameVariableUpload
	{
	public:
		typedef P owner_type;

		explicit CgFrameVariableUpload( P const * p_pOwner )
			: m_pOwner( p_pOwner )
			, m_bResolved( false )
			, m_bEnabled( true )
			, m_bPending( true )
		{
		}

		CgFrameVariableUpload( CgFrameVariableUpload const & ) = delete;
		CgFrameVariableUpload & operator=( CgFrameVariableUpload const & ) = delete;
		virtual ~CgFrameVariableUpload() = default;

		//! Sends the values when they changed since the last upload (or a Reset).
		virtual void Apply() = 0;
		//! The parameters of that name in the variable's program and the stages' programs; stores and returns them.
		std::vector< CGparameter > const & GetParameters( char const * p_szName, CGprogram p_ownProgram );
		std::vector< CGparameter > const & GetParameters()const { return m_arrayParameters; }
		bool IsEnabled()const { return m_bEnabled; }

		//! Forgets the parameters, enables the variable and marks its values to be sent.
		void Reset()
		{
			m_arrayParameters.clear();
			m_bResolved = false;
			m_bEnabled = true;
			m_bPending = true;
		}

	protected:
		//! Whether an upload is due; clears the variable's changed flag.
		template< class V >
		bool _takeChange( V & p_variable )
		{
			bool l_bPending = m_bPending;
			m_bPending = false;

			if ( p_variable.IsChanged() )
			{
				p_variable.SetChanged( false );
				l_bPending = true;
			}

			return l_bPending;
		}

	protected:
		P const * m_pOwner;
		std::vector< CGparameter > m_arrayParameters;
		bool m_bResolved;
		bool m_bEnabled;
		bool m_bPending;
	};

	template< class P >
	std::vector< CGparameter > const & CgFrameVariableUpload< P >::GetParameters( char const * p_szName, CGprogram p_ownProgram )
	{
		m_arrayParameters.clear();
		std::vector< CGprogram > l_arrayPrograms;

		if ( p_ownProgram )
		{
			l_arrayPrograms.push_back( p_ownProgram );
		}

		if ( m_pOwner )
		{
			for ( int i = eVertexShader; i < eNbShaderTypes; ++i )
			{
				auto l_pStage = m_pOwner->GetProgram( eSHADER_PROGRAM_TYPE( i ) );
				CGprogram l_program = l_pStage ? l_pStage->GetProgram() : nullptr;

				if ( l_program && std::find( l_arrayPrograms.begin(), l_arrayPrograms.end(), l_program ) == l_arrayPrograms.end() )
				{
					l_arrayPrograms.push_back( l_program );
				}
			}
		}

		for ( CGprogram l_program : l_arrayPrograms )
		{
			if ( CGparameter l_parameter = cgGetNamedParameter( l_program, p_szName ) )
			{
				m_arrayParameters.push_back( l_parameter );
			}
		}

		m_bResolved = true;
		return m_arrayParameters;
	}

	//! A Cg variable of base B (a CgFrameVariableUpload) bound to the engine variable it uploads (an edit of
	//! the engine variable reaches the parameter); D gives _upload( parameter ).
	template< class B, class V, class D >
	class CgTypedFrameVariableUpload : public B
	{
	public:
		typedef V variable_type;

		CgTypedFrameVariableUpload( std::shared_ptr< V > const & p_pVariable, typename B::owner_type const * p_pOwner )
			: B( p_pOwner )
			, m_pVariable( p_pVariable )
		{
		}

		void Apply()override
		{
			if ( !this->_takeChange( *m_pVariable ) || !this->m_bEnabled )
			{
				return;
			}

			if ( !this->m_bResolved )
			{
				this->GetParameters( m_pVariable->GetName().c_str(), m_pVariable->GetProgram() );
				this->m_bEnabled = !this->m_arrayParameters.empty();
			}

			// No occurrence, no value to read.
			if ( m_pVariable->GetOccurrences() == 0 )
			{
				return;
			}

			for ( CGparameter l_parameter : this->m_arrayParameters )
			{
				static_cast< D * >( this )->_upload( l_parameter );
			}
		}

		std::shared_ptr< V > const & GetVariable()const { return m_pVariable; }

	protected:
		std::shared_ptr< V > m_pVariable;
	};

	//! A Cg parameter of one float or double per occurrence, sent with S::Vector.
	template< class B, class S, typename T >
	class CgOneFrameVariableUpload : public CgTypedFrameVariableUpload< B, CgOneFrameVariable< T >, CgOneFrameVariableUpload< B, S, T > >
	{
		friend class CgTypedFrameVariableUpload< B, CgOneFrameVariable< T >, CgOneFrameVariableUpload< B, S, T > >;

	public:
		using CgTypedFrameVariableUpload< B, CgOneFrameVariable< T >, CgOneFrameVariableUpload< B, S, T > >::CgTypedFrameVariableUpload;

	private:
		void _upload( CGparameter p_parameter )
		{
			S::Vector( p_parameter, 1, this->m_pVariable->GetOccurrences(), this->m_pVariable->GetValues() );
		}
	};

	//! A Cg parameter of N floats or doubles per occurrence, sent with S::Vector.
	template< class B, class S, typename T, uint32_t N >
	class CgPointFrameVariableUpload : public CgTypedFrameVariableUpload< B, CgPointFrameVariable< T, N >, CgPointFrameVariableUpload< B, S, T, N > >
	{
		friend class CgTypedFrameVariableUpload< B, CgPointFrameVariable< T, N >, CgPointFrameVariableUpload< B, S, T, N > >;

	public:
		using CgTypedFrameVariableUpload< B, CgPointFrameVariable< T, N >, CgPointFrameVariableUpload< B, S, T, N > >::CgTypedFrameVariableUpload;

	private:
		void _upload( CGparameter p_parameter )
		{
			S::Vector( p_parameter, N, this->m_pVariable->GetOccurrences(), this->m_pVariable->GetValues() );
		}
	};

	//! A Cg matrix parameter, R × C floats or doubles per occurrence as the engine stores them, in row order,
	//! sent with S::Matrix( parameter, R × C, occurrences, values ).
	template< class B, class S, typename T, uint32_t R, uint32_t C >
	class CgMatrixFrameVariableUpload : public CgTypedFrameVariableUpload< B, CgMatrixFrameVariable< T, R, C >, CgMatrixFrameVariableUpload< B, S, T, R, C > >
	{
		friend class CgTypedFrameVariableUpload< B, CgMatrixFrameVariable< T, R, C >, CgMatrixFrameVariableUpload< B, S, T, R, C > >;

	public:
		using CgTypedFrameVariableUpload< B, CgMatrixFrameVariable< T, R, C >, CgMatrixFrameVariableUpload< B, S, T, R, C > >::CgTypedFrameVariableUpload;

	private:
		void _upload( CGparameter p_parameter )
		{
			S::Matrix( p_parameter, R * C, this->m_pVariable->GetOccurrences(), this->m_pVariable->GetValues() );
		}
	};
}
