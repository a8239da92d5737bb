/*
 * Copies a setter's values into the parameter's shadow copy, which holds doubles, and passes the
 * parameter on for upload. The vector and matrix setters, single or array, all forward to _write,
 * which checks the handle, the kind and the range before it changes anything. WriteValues has its
 * own path because it treats the parameter as one flat run of values. Both paths end in _sent and
 * hold the registry's lock from the handle check to the upload, so another thread cannot destroy
 * the record in between.
 */
#include "CgRuntime/CgParameterWriter.h"

#include "CgRuntime/CgCallLog.h"
#include "CgRuntime/CgGlState.h"
#include "CgRuntime/CgRegistry.h"

#include "Trivet3D/main/Logger.h"

#include <algorithm>

namespace Trivet
{
	namespace Cg
	{
		template< typename T >
		void CgParameterWriter::_write( char const * p_szCall, CGparameter p_parameter, bool p_bMatrix, unsigned p_uiComponents, bool p_bArray, long p_lOffset, long p_lCount, T const * p_pValues )
		{
			CgRegistry & l_registry = CgRegistry::Get();
			std::lock_guard< std::recursive_mutex > l_lock( l_registry.Mutex() );
			CgCallLog::Record( p_szCall );

			// The handle is only looked up until this test passes; reading the record earlier
			// could touch a deleted one.
			if ( !p_pValues || !l_registry.IsParameter( p_parameter ) )
			{
				return;
			}

			auto const & l_info = p_parameter->m_info;
			std::string const l_strCall = p_szCall;

			if ( l_info.m_eType == Trivet::Shader::eBASE_TYPE::eSAMPLER )
			{
				Trivet3D::Logger::LogWarning( l_strCall + " - '" + l_info.m_strName + "' is a sampler" );
				return;
			}

			// The row count alone decides: a parameter of 1 row and 4 columns is a vector, and the
			// matrix setters refuse it.
			bool l_bIsMatrix = l_info.m_uiRows > 1;

			if ( l_bIsMatrix != p_bMatrix )
			{
				Trivet3D::Logger::LogWarning( l_strCall + " - '" + l_info.m_strName + "' is " + ( l_bIsMatrix ? "a matrix" : "not a matrix" ) );
				return;
			}

			long l_lElements = long( std::max( 1u, l_info.m_uiArraySize ) );

			// A single setter on an array parameter writes element 0 only.
			if ( !p_bArray )
			{
				p_lOffset = 0;
				p_lCount = 1;
			}
			else if ( p_lCount == 0 && p_lOffset >= 0 && p_lOffset < l_lElements )
			{
				// With 5 elements and offset 2, a count of 0 becomes 3.
				p_lCount = l_lElements - p_lOffset;
			}

			// With 5 elements and offset 3, a count of 2 passes and 3 is refused. Comparing with
			// the remaining elements keeps a huge count from overflowing a sum in this test. A
			// count still 0 here had an offset outside the array and is refused too.
			if ( p_lOffset < 0 || p_lCount <= 0 || p_lOffset > l_lElements || p_lCount > l_lElements - p_lOffset )
			{
				Trivet3D::Logger::LogWarning( l_strCall + " - elements " + std::to_string( p_lOffset ) + " to " + std::to_string( p_lOffset + p_lCount - 1 )
					+ " are outside '" + l_info.m_strName + "' of " + std::to_string( l_lElements ) + " element" + ( l_lElements > 1 ? "s" : "" ) );
				return;
			}

			size_t l_uiSize = size_t( l_info.m_uiRows ) * l_info.m_uiColumns;
			// The source advances by what the setter takes and the destination by what the
			// parameter holds. A 3-value setter on a 4-component parameter writes 3 and keeps the
			// old fourth; a 4-value setter on 2 components reads past the 2 extra values of each
			// element.
			size_t l_uiRead = p_bMatrix ? l_uiSize : p_uiComponents;
			size_t l_uiWritten = std::min( l_uiRead, l_uiSize );

			for ( long e = 0; e < p_lCount; ++e )
			{
				// For element 1 of a 4-component array written by a 3-value setter, the
				// destination starts at value 4 and the source at value 3.
				double * l_pDest = p_parameter->m_arrayValues.data() + size_t( p_lOffset + e ) * l_uiSize;
				T const * l_pSource = p_pValues + size_t( e ) * l_uiRead;

				for ( size_t i = 0; i < l_uiWritten; ++i )
				{
					l_pDest[i] = double( l_pSource[i] );
				}
			}

			_sent( p_parameter );
		}

		void CgParameterWriter::_sent( CGparameter p_parameter )
		{
			// m_bSet stays true, so each later load in CgGlState sends the value again. m_bDirty
			// lasts until the value is sent, so Bind can catch up.
			p_parameter->m_bSet = true;
			p_parameter->m_bDirty = true;

			// A program compiled by a profile layer has no GL program here; its layer receives the
			// value instead.
			if ( p_parameter->m_pProgram->m_pLayer )
			{
				p_parameter->m_pProgram->m_pLayer->Upload( p_parameter );
			}
			else
			{
				CgGlState::Get().Upload( p_parameter );
			}
		}

		template< typename T >
		void CgParameterWriter::WriteValues( char const * p_szCall, CGparameter p_parameter, int p_iCount, T const * p_pValues )
		{
			CgRegistry & l_registry = CgRegistry::Get();
			std::lock_guard< std::recursive_mutex > l_lock( l_registry.Mutex() );
			CgCallLog::Record( p_szCall );

			if ( !p_pValues || p_iCount <= 0 || !l_registry.IsParameter( p_parameter ) )
			{
				return;
			}

			if ( p_parameter->m_info.m_eType == Trivet::Shader::eBASE_TYPE::eSAMPLER )
			{
				Trivet3D::Logger::LogWarning( std::string( p_szCall ) + " - '" + p_parameter->m_info.m_strName + "' is a sampler" );
				return;
			}

			// Values past the parameter's are left out.
			size_t l_uiCount = std::min( size_t( p_iCount ), p_parameter->m_arrayValues.size() );

			// A short count leaves the rest unchanged: for two 2 × 2 matrices, 6 values fill the
			// first and the first row of the second.
			for ( size_t i = 0; i < l_uiCount; ++i )
			{
				p_parameter->m_arrayValues[i] = double( p_pValues[i] );
			}

			_sent( p_parameter );
		}

		template< typename T >
		void CgParameterWriter::WriteVector( char const * p_szCall, CGparameter p_parameter, unsigned p_uiComponents, T const * p_pValues )
		{
			_write( p_szCall, p_parameter, false, p_uiComponents, false, 0, 1, p_pValues );
		}

		template< typename T >
		void CgParameterWriter::WriteVectorArray( char const * p_szCall, CGparameter p_parameter, unsigned p_uiComponents, long p_lOffset, long p_lCount, T const * p_pValues )
		{
			_write( p_szCall, p_parameter, false, p_uiComponents, true, p_lOffset, p_lCount, p_pValues );
		}

		template< typename T >
		void CgParameterWriter::WriteMatrix( char const * p_szCall, CGparameter p_parameter, T const * p_pValues )
		{
			// The component count is 0 because _write ignores it for matrices and uses rows ×
			// columns.
			_write( p_szCall, p_parameter, true, 0, false, 0, 1, p_pValues );
		}

		template< typename T >
		void CgParameterWriter::WriteMatrixArray( char const * p_szCall, CGparameter p_parameter, long p_lOffset, long p_lCount, T const * p_pValues )
		{
			_write( p_szCall, p_parameter, true, 0, true, p_lOffset, p_lCount, p_pValues );
		}

		// The template bodies are visible in this source only, so callers elsewhere can link just
		// the types instantiated here. Another value type needs its own lines.
		template void CgParameterWriter::WriteValues< float >( char const *, CGparameter, int, float const * );
		template void CgParameterWriter::WriteValues< double >( char const *, CGparameter, int, double const * );
		template void CgParameterWriter::WriteVector< float >( char const *, CGparameter, unsigned, float const * );
		template void CgParameterWriter::WriteVector< double >( char const *, CGparameter, unsigned, double const * );
		template void CgParameterWriter::WriteVectorArray< float >( char const *, CGparameter, unsigned, long, long, float const * );
		template void CgParameterWriter::WriteVectorArray< double >( char const *, CGparameter, unsigned, long, long, double const * );
		template void CgParameterWriter::WriteMatrix< float >( char const *, CGparameter, float const * );
		template void CgParameterWriter::WriteMatrix< double >( char const *, CGparameter, double const * );
		template void CgParameterWriter::WriteMatrixArray< float >( char const *, CGparameter, long, long, float const * );
		template void CgParameterWriter::WriteMatrixArray< double >( char const *, CGparameter, long, long, double const * );
	}
}
