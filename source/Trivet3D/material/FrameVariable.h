#pragma once

#include "trivetutils/String.h"

#include <atomic>
#include <memory>
#include <vector>

namespace Trivet3D
{
	//! A named shader input (uniform, constant or parameter) of one or more occurrences.
	/*!
	Each occurrence keeps the text it was last given; the typed classes hold the numbers of every occurrence
	in one contiguous buffer. The changed flag tells a back-end that the numbers differ from its last upload:
	setting a value from text raises it, a back-end clears it after uploading. The flag is written with
	release and read with acquire ordering, so a reader that sees it raised sees the numbers written before.
	The name must be set before the variable is attached to a program: registries keep the name it had then.
	*/
	class FrameVariable
	{
	public:
		//! The shape: one value, a point of 1 to 4 components, or a matrix of 2 to 4 rows by 2 to 4 columns
		//! (code 6 + 3 * (rows - 2) + columns - 2). Code 5 is not used.
		typedef enum : int
		{
			eOne = 0,
			ePoint1 = 1,
			ePoint2 = 2,
			ePoint3 = 3,
			ePoint4 = 4,
			eMat2x2 = 6,
			eMat2x3 = 7,
			eMat2x4 = 8,
			eMat3x2 = 9,
			eMat3x3 = 10,
			eMat3x4 = 11,
			eMat4x2 = 12,
			eMat4x3 = 13,
			eMat4x4 = 14,
		} eTYPE;

	public:
		explicit FrameVariable( unsigned int p_uiOccurrences );
		//! Copies the name, the texts and the changed flag.
		FrameVariable( FrameVariable const & p_other );
		FrameVariable & operator=( FrameVariable const & p_other );
		virtual ~FrameVariable();

		virtual eTYPE GetType()const = 0;
		//! "int", "unsigned int", "float" or "double": the type of the numbers.
		virtual Trivet::String GetTypeName()const = 0;
		//! Stores the text of that occurrence and reads its numbers; an index beyond the occurrences is ignored.
		virtual void SetValue( Trivet::String const & p_strValue, unsigned int p_uiIndex ) = 0;

		//! The shape code of a matrix, or of a point when p_uiRows is 1.
		static eTYPE GetShapeCode( unsigned int p_uiRows, unsigned int p_uiColumns );

		Trivet::String GetName()const { return m_strName; }
		void SetName( Trivet::String const & p_strName ) { m_strName = p_strName; }
		unsigned int GetOccurrences()const { return m_uiOccurrences; }
		//! The text of that occurrence; empty for an index beyond the occurrences.
		Trivet::String GetStrValue( unsigned int p_uiIndex )const;
		bool IsChanged()const { return m_bChanged.load( std::memory_order_acquire ); }
		void SetChanged( bool p_bChanged = true ) { m_bChanged.store( p_bChanged, std::memory_order_release ); }

	protected:
		//! Stores the text; false for an index beyond the occurrences.
		bool _storeText( Trivet::String const & p_strValue, unsigned int p_uiIndex );

	public:
		//! The name the shader declares; callers may assign it directly.
		Trivet::String m_strName;

	protected:
		std::atomic< bool > m_bChanged;
		unsigned int m_uiOccurrences;
		std::vector< Trivet::String > m_strValues;
	};

	typedef std::shared_ptr< FrameVariable > FrameVariablePtr;
}
