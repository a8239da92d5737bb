#pragma once

#include "trivetutils/Point.h"
#include "trivetutils/SquareMatrix.h"
#include "trivetutils/String.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Trivet3D
{
	class GlUniformBufferObject;

	//! One member of a uniform block: where its elements sit in the block's bytes, as GL reports it.
	class GlUboVariableBase
	{
	public:
		GlUboVariableBase( Trivet::String const & p_strName, uint32_t p_uiElements, uint32_t p_uiComponents, uint32_t p_uiColumns );
		virtual ~GlUboVariableBase();

		//! Takes the layout GL gives: offset, array stride (0: one element) and matrix stride (0: no matrix).
		void SetLayout( uint32_t p_uiOffset, uint32_t p_uiArrayStride, uint32_t p_uiMatrixStride );
		//! The bytes from the offset to the end of the last element.
		uint32_t GetByteSize()const;
		void SetBlock( GlUniformBufferObject * p_pBlock ) { m_pBlock = p_pBlock; }

		Trivet::String const & GetName()const { return m_strName; }
		uint32_t GetElements()const { return m_uiElements; }
		uint32_t GetOffset()const { return m_uiOffset; }
		uint32_t GetArrayStride()const { return m_uiArrayStride; }
		uint32_t GetMatrixStride()const { return m_uiMatrixStride; }
		//! Where a component of an element goes: column c, row r (r only for vectors and columns).
		uint32_t GetComponentOffset( uint32_t p_uiElement, uint32_t p_uiColumn, uint32_t p_uiRow )const;

	protected:
		//! Writes the floats of one element (columns after columns); marks the block modified when a value
		//! differs (within FLT_EPSILON, exactly for a single float). False outside the elements.
		bool _write( uint32_t p_uiElement, float const * p_pValues, bool p_bTolerant );

	protected:
		Trivet::String m_strName;
		uint32_t m_uiElements;
		uint32_t m_uiComponents;
		uint32_t m_uiColumns;
		uint32_t m_uiOffset;
		uint32_t m_uiArrayStride;
		uint32_t m_uiMatrixStride;
		GlUniformBufferObject * m_pBlock;
	};

	//! A float member (or array of floats).
	class GlUboOneVariable : public GlUboVariableBase
	{
	public:
		GlUboOneVariable( Trivet::String const & p_strName, uint32_t p_uiElements )
			: GlUboVariableBase( p_strName, p_uiElements, 1, 1 )
		{
		}

		bool SetValue( uint32_t p_uiElement, float p_fValue ) { return _write( p_uiElement, &p_fValue, false ); }
	};

	//! A vec3 or vec4 member (or array of them).
	template< uint32_t N >
	class GlUboPointVariable : public GlUboVariableBase
	{
	public:
		GlUboPointVariable( Trivet::String const & p_strName, uint32_t p_uiElements )
			: GlUboVariableBase( p_strName, p_uiElements, N, 1 )
		{
		}

		bool SetValue( uint32_t p_uiElement, Trivet::Math::Point< float, N > const & p_ptValue ) { return _write( p_uiElement, p_ptValue.GetCoords(), true ); }
	};

	//! A mat4 member (or array of them), stored column after column.
	class GlUboMatrixVariable : public GlUboVariableBase
	{
	public:
		GlUboMatrixVariable( Trivet::String const & p_strName, uint32_t p_uiElements )
			: GlUboVariableBase( p_strName, p_uiElements, 4, 4 )
		{
		}

		bool SetValue( uint32_t p_uiElement, Trivet::Math::SquareMatrix< float, 4 > const & p_mtxValue ) { return _write( p_uiElement, p_mtxValue.const_ptr(), true ); }
	};
}
